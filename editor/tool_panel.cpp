/*
 * Attaches or detaches a panel's widgets, testing the editor's child list first, so a repeated
 * show or hide changes nothing.
 */
#include "editor/tool_panel.h"

#include "editor/level_editor.h"

void CEditorToolPanel::AddToEditor(const std::vector<CWidget*>& widgets) {
    for (CWidget* widget : widgets)
        if (!editor->Contains(widget)) editor->AddChild(widget);
}

void CEditorToolPanel::RemoveFromEditor(const std::vector<CWidget*>& widgets) {
    for (CWidget* widget : widgets)
        if (editor->Contains(widget)) editor->RemoveChild(widget);
}
