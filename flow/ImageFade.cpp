/*
 * Each enabling rewinds the timer, and Update then scales the image's alpha down from its authored
 * value, so every showing plays the whole fade.
 */
#include "flow/ImageFade.h"

#include "platform/ui/image.h"

#include <algorithm>

using namespace platform;

VELOCORE_REGISTER(ImageFade)

void ImageFade::reflect(TypeBuilder<ImageFade>& t) {
    t.field("duration", &ImageFade::duration).unit("s");
    t.field("reveal", &ImageFade::reveal);
}

void ImageFade::OnEnable() {
    elapsed = 0.0f;
    if (reveal) reveal->SetActive(true);
}

void ImageFade::Update() {
    Image* image = GetComponent<Image>();
    if (!image) return;
    // Negative means not read yet; later showings reuse the first reading.
    if (startAlpha < 0.0f) startAlpha = image->color.a;
    elapsed += Time::deltaTime();
    const float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    image->color.a = startAlpha * (1.0f - t);
    if (t >= 1.0f) {
        // Restored so the hidden image is not left clear.
        image->color.a = startAlpha;
        gameObject().SetActive(false);
    }
}
