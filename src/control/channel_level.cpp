// The instrument's level table: the driver delivers (high, low) word pairs.
#include "driver/driver.h"

#include <cstdlib>

extern "C" uint16_t SDK_CALL sdGetChannelLevel(uint32_t dev, uint16_t *levels, uint16_t n) {
    const uint32_t wordCount = 2u * n;
    // At least one word, so that n = 0 still hands the driver a valid pointer.
    auto *words = static_cast<uint16_t *>(std::calloc(wordCount ? wordCount : 1, sizeof(uint16_t)));
    if (words == nullptr) return 0; // nothing written, as on a driver failure
    // The count is a 16-bit argument: 2n wraps for n above 32767, as the driver sees it.
    const uint16_t result = drvGetChannelLevel(dev, words, static_cast<uint16_t>(wordCount));
    if (result != 0) {
        for (uint32_t i = 0; i < n; ++i) {
            levels[i] = static_cast<uint16_t>((words[2 * i] << 8) + words[2 * i + 1]);
        }
    }
    std::free(words);
    return result == 0 ? 0 : 1;
}
