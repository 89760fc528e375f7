// GaugePainter: round dial faces and needles painted pixel by pixel, for the gauges
// the immediate GUI draws. A face marks 0 .. maxValue from `startDegrees` to
// `endDegrees` (clockwise on screen from pointing right, as the GUI turns needles),
// numbered every `labelStep`, with minor ticks every `minorStep` and a red band from
// `redFrom` (0: none). The needle points from its left edge to its right edge.
#pragma once

#include "platform/ui/texture2d.h"

#include <string>

namespace platform {

class GaugePainter {
public:
    static Texture2D dial(std::string name, int size, float maxValue, float labelStep, float minorStep, float redFrom,
                          const std::string& units, float startDegrees, float endDegrees);
    static Texture2D needle(std::string name, int width, int height);
};

} // namespace platform
