/* The public header alone, for the compile checks under clang-cl. */
#include "SDKVESKDLL.h"
