// Asio's compiled parts, built once here instead of in every file that
// includes Asio (BOOST_ASIO_SEPARATE_COMPILATION is defined for the viewer's
// sources); Beast's are in beast_impl.cpp, built beside it.
#include <boost/asio/impl/src.hpp>
