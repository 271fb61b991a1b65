#pragma once
#include "platform/dialog_template.h"

// Layout of the main window (dialog 2).
const DialogTemplate& TavrinDialogTemplate();
