#pragma once
#include <QWidget>
#include <functional>

#include "platform/dialog_template.h"
#include "platform/qt/dialog_units.h"

// Makes the widget of one template control inside parent, placed in pixels.
// onClick runs with the control id when a button is clicked.
QWidget* CreateControl(const ControlTemplate& control, const DialogUnits& units, QWidget* parent,
                       const std::function<void(int)>& onClick);
