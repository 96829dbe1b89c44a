// Where the pictures drawn with characters are in the story, as a JSON array that any language can
// read: one object per picture, in scene order, with its lines' place, its description, the lines
// themselves, exactly as the screen shows them, and the replies that reach it from the first scene.
#pragma once

#include "engine/scene.hpp"

#include <string>
#include <string_view>

namespace grimstep::marks {

/// A JSON string literal holding exactly these bytes: quotes, backslashes and control characters
/// escaped, everything else as it is.
std::string jsonString(std::string_view text);

/// The lines a picture takes in its scene's text, each with its closing line feed.
std::string pictureText(const Scene& scene, const ScenePicture& picture);

/// Every marked picture of the table's scenes, as a JSON array with one object a line:
/// {"scene": N, "firstLine": L, "lineCount": C, "description": "...", "text": "...", "way": "1 1"}
/// where "way" is a line of replies that reaches the scene from the first, or null for none.
std::string pictureMarksJson(const SceneTable& table);

}  // namespace grimstep::marks
