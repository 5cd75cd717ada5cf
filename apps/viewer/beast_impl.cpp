// Beast's compiled parts, built once here instead of in every file that
// includes Beast (BOOST_BEAST_SEPARATE_COMPILATION is defined for the
// viewer's sources).
#include <boost/beast/src.hpp>
