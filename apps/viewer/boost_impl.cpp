// Asio's and Beast's compiled parts, built once here instead of in every file
// that includes them (BOOST_ASIO_SEPARATE_COMPILATION and
// BOOST_BEAST_SEPARATE_COMPILATION are defined for the viewer's sources).
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
