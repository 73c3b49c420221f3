/*
 * Limits the fill before storing it, so 1.5 becomes 1.
 */
#include "platform/ui/Image.h"

namespace platform {

void Image::setFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

}  // namespace platform
