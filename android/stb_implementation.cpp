// The stb functions the game uses. Debian's libstb carries them compiled; on a phone the
// headers come alone, so this one file (built only for Android) holds the implementations.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>
