#include "tools/picture_marks/picture_marks.hpp"

#include "engine/shortest_way.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace grimstep::marks {

std::string jsonString(std::string_view text) {
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    const auto code = static_cast<unsigned char>(c);
                    json += "\\u00";
                    json += hexDigits[code >> 4U];
                    json += hexDigits[code & 0xFU];
                } else {
                    json += c;
                }
        }
    }
    return json + "\"";
}

std::string pictureText(const Scene& scene, const ScenePicture& picture) {
    // Skip to the picture's first line, then take its lines with their line feeds; the text's
    // last line has none, and gets one here like every other.
    std::size_t start = 0;
    for (std::size_t line = 0; line < picture.firstLine; ++line) {
        start = scene.text.find('\n', start) + 1;
    }
    std::string lines;
    for (std::size_t line = 0; line < picture.lineCount; ++line) {
        const std::size_t end = std::min(scene.text.find('\n', start), scene.text.size());
        lines.append(scene.text.substr(start, end - start)).append("\n");
        start = end + 1;
    }
    return lines;
}

namespace {

/// The replies on a shortest way from the first scene to this one, as one line, or JSON's null.
std::string wayJson(const SceneTable& table, std::int32_t scene) {
    const auto way = shortestWayTo(table, FIRST_SCENE, scene);
    if (!way) {
        return "null";
    }
    std::string line;
    for (const int option : *way) {
        line.append(line.empty() ? "" : " ").append(std::to_string(option));
    }
    return jsonString(line);
}

}  // namespace

std::string pictureMarksJson(const SceneTable& table) {
    std::string json = "[";
    const char* separator = "\n";
    for (const Scene& scene : table.scenes()) {
        for (const ScenePicture& picture : scene.pictures) {
            if (picture.lineCount == 0) {
                continue;
            }
            json.append(separator)
                .append("{\"scene\": ")
                .append(std::to_string(scene.number))
                .append(", \"firstLine\": ")
                .append(std::to_string(picture.firstLine))
                .append(", \"lineCount\": ")
                .append(std::to_string(picture.lineCount))
                .append(", \"description\": ")
                .append(jsonString(picture.description))
                .append(", \"text\": ")
                .append(jsonString(pictureText(scene, picture)))
                .append(", \"way\": ")
                .append(wayJson(table, scene.number))
                .append("}");
            separator = ",\n";
        }
    }
    return json + "\n]\n";
}

}  // namespace grimstep::marks
