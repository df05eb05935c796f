#pragma once

#include "RunSettings.h"

// The main dialog's own texts, in UTF-8; the run's are in the engine's Texts.h.
namespace dialog_texts {

inline constexpr char kCloseTitle[] = "Kadro for Windows";
inline constexpr char kCloseQuestion[] = "Close application?";
inline constexpr char kShowProtocol[] = "Protocoll >>";
inline constexpr char kHideProtocol[] = "Protocoll <<";
// The items of the "Order:" list, each with the order it stands for, in
// the order the list shows them.
struct OrderChoice {
    FileOrderKind order;
    const char* label;
};
inline constexpr OrderChoice kOrderChoices[] = {
    {kOrderListed, "As listed"},
    {kOrderByName, "Name"},
    {kOrderByTaken, "Date taken"},
    {kOrderByModified, "Date modified"},
};
// The system menu's entry above the About entry, in its style.
inline constexpr char kUndoEntry[] = "&Letzten Lauf rückgängig machen...";

// Items dropped onto the window that lie in different folders.
inline constexpr char kDropOneFolder[] =
    "Bitte ziehen Sie einen Ordner oder Dateien aus einem Ordner auf das Fenster.";

// The status line during a run: the run's "Scanning...", the files handled
// so far and the directory being scanned, which follows.
inline constexpr char kProgressStatus[] = "%s %lld files handled, in ";
inline constexpr char kUndoProgressStatus[] = "%s %lld of %lld";
// Escape, the close box or "&Close" during a run; titled as the run's boxes.
inline constexpr char kStopQuestion[] =
    "Der Durchlauf ist noch nicht beendet.\n\n"
    "Möchten Sie ihn nach der aktuellen Datei abbrechen?";

}  // namespace dialog_texts
