// CPU time the calling thread has used, in seconds.
#pragma once

namespace viewer {
double threadCpuSeconds();
}
