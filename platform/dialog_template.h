#pragma once
// A dialog's layout as data: positions and sizes in dialog units, converted
// to pixels with the base units of the font actually in use.
#include <string>
#include <vector>

enum class ControlKind { PushButton, ListView, StaticText, StaticIcon };

namespace ControlStyle {
constexpr unsigned TabStop = 1u << 0;
constexpr unsigned Group = 1u << 1;
constexpr unsigned DefaultButton = 1u << 2;
constexpr unsigned Notify = 1u << 3;
constexpr unsigned Centre = 1u << 4;
constexpr unsigned Report = 1u << 5;
constexpr unsigned AutoArrange = 1u << 6;
constexpr unsigned SingleSelection = 1u << 7;
constexpr unsigned NoColumnHeader = 1u << 8;
constexpr unsigned Border = 1u << 9;
constexpr unsigned ClientEdge = 1u << 10;
constexpr unsigned DialogFrame = 1u << 11;
} // namespace ControlStyle

struct ControlTemplate {
    int id;
    ControlKind kind;
    unsigned style; // ControlStyle bits
    int x, y, cx, cy;
    std::string text;
    int icon = 0; // resource number shown by a StaticIcon
};

struct DialogTemplate {
    int id;
    std::string caption;
    std::string fontName;
    int fontPoints;
    int cx, cy; // client size
    bool minimizeBox;
    std::vector<ControlTemplate> controls; // in tab order
};
