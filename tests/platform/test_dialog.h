/*
 * Provides one shared dialog template, built on first call and kept static, with a report-style
 * list view above two push buttons, the second of them the default button.
 */
#pragma once
// A small dialog for tests of the window layer.
#include "platform/dialog.h"

inline const DialogTemplate& SmallTemplate() {
    using namespace ControlStyle;
    static const DialogTemplate t{
        90,
        "Small",
        "MS Sans Serif",
        8,
        200,
        120,
        false,
        {
            {501, ControlKind::ListView, Report | Border | TabStop, 5, 5, 190, 60, "", 0},
            {502, ControlKind::PushButton, TabStop, 5, 90, 50, 14, "One", 0},
            {503, ControlKind::PushButton, DefaultButton | TabStop, 60, 90, 50, 14, "Two", 0},
        }};
    return t;
}
