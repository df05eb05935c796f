#pragma once

// The main dialog's own texts; the run's are in the engine's Texts.h.
namespace dialog_texts {

inline constexpr char kCloseTitle[] = "Kadro for Windows";
inline constexpr char kCloseQuestion[] = "Close application?";
inline constexpr char kShowProtocol[] = "Protocoll >>";
inline constexpr char kHideProtocol[] = "Protocoll <<";
// The system menu's entry above the About entry, in its style.
inline constexpr char kUndoEntry[] = "&Letzten Lauf rückgängig machen...";

}  // namespace dialog_texts
