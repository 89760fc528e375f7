// GUI: the immediate-mode GUI that OnGUI draws with. Rectangles are screen pixels with
// the origin at the upper left and y down. Everything drawn passes through `matrix()`,
// which each GUI pass starts as identity; GUIUtility::RotateAroundPivot turns it.
// Draws into the frame's 2D list (the same batch as the retained UI); without a UI
// module nothing is drawn, though the matrix still works.
#pragma once

#include "platform/math/math_types.h"
#include "platform/ui/batcher2d.h"
#include "platform/ui/rect.h"
#include "platform/ui/texture2d.h"

#include <glm/mat3x3.hpp>
#include <string_view>

namespace platform {

struct GUIStyle {
    int fontSize = 14; // pixels
    Vector4 textColor{1.0f, 1.0f, 1.0f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class GUI {
public:
    // The picture scaled into the rectangle. An empty texture throws MissingReference,
    // ending the OnGUI that used it.
    static void DrawTexture(const Rect& position, const Texture2D& image);
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style = {});
    // A filled rectangle, for backgrounds of labels.
    static void DrawRect(const Rect& position, const Vector4& color);

    static glm::mat3 matrix();
    static void setMatrix(const glm::mat3& m);
    // Tint of textures drawn from now on (white: as they are).
    static Vector4 color();
    static void setColor(const Vector4& c);
};

class GUIUtility {
public:
    // Turns the GUI matrix by `angle` degrees (clockwise on screen) about a screen point.
    static void RotateAroundPivot(float angle, Vector2 pivot);
};

} // namespace platform
