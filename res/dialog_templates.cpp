/*
 * Builds the main window's layout on the first call and returns the same static object on every
 * later call. Each control carries its number from resource_ids.h, its kind, style bits, position,
 * size and placeholder text. Only the icon control uses the last field, for its icon number.
 */
#include "res/dialog_templates.h"

#include "res/resource_ids.h"

namespace {
using namespace ControlStyle;

DialogTemplate MakeTavrinDialog() {
    // Both list views share this frame style.
    const unsigned listFrame = Border | TabStop | DialogFrame;
    return DialogTemplate{
        IDD_TAVRIN_DIALOG,
        "Tavrin",
        "MS Sans Serif",
        8,
        315,
        191,
        true,
        {
            // In tab order. The texts are placeholders: the window sets them
            // from the catalogue in the user's language.
            {IDC_XFER_LIST, ControlKind::ListView, Report | AutoArrange | listFrame, 7, 45, 301, 36, "", 0},
            {IDC_EXIT, ControlKind::PushButton, TabStop | Notify, 60, 166, 80, 18, "Exit", 0},
            {IDC_DOWNLOAD, ControlKind::PushButton, DefaultButton | TabStop | Notify, 175, 166, 80, 18,
             "Download", 0},
            {IDC_INTRO_TEXT, ControlKind::StaticText, Centre | Group, 7, 7, 301, 38, "Introduction", 0},
            {IDC_LOG_LIST, ControlKind::ListView,
             Report | SingleSelection | NoColumnHeader | listFrame | ClientEdge, 7, 81, 301, 81, "", 0},
            {IDC_WARNING_TEXT, ControlKind::StaticText, Group, 43, 7, 265, 30, "Warning", 0},
            {IDC_WARNING_ICON, ControlKind::StaticIcon, 0, 7, 7, 20, 20, "", IDI_WARNING},
        },
    };
}
} // namespace

const DialogTemplate& TavrinDialogTemplate() {
    // This is initialised on the first call only, and every later call returns the same object.
    static const DialogTemplate dialog = MakeTavrinDialog();
    return dialog;
}
