#pragma once
// The course with keys alone: Tab and the arrows move the focus among what the current
// screen shows (the pictures first), Enter and Space press it (Ruffle's own focus and
// keyboard navigation), and a thick ring in ink shows where it is, on every colour of
// the course. The main movie holds it; every page asks it to focus its first thing.
#include <string>

#include "swfgen/Actions.h"
#include "swfgen/Script.h"

namespace lessons {

// The tab order: a lesson page's cards, four stops each (picture, Hear, Say it, Play),
// then its Menu; the menu's cards; then the title band's Parents and Bye!; a panel's or
// a dialog's own buttons while it is open.
inline constexpr int kCardTabStops = 4;
inline constexpr int kLessonMenuTab = 13;
inline constexpr int kParentsTab = 91, kByeTab = 92, kPanelTab = 93;

// Sets name.tabIndex.
void setTabIndex(swfgen::Actions& a, const swfgen::script::Expr& target, int index);

// In the main movie: _level0.focusOn(target), the page's first thing when the child uses
// the keys and nothing (never a hidden card) otherwise; _level0.setModal(on), a panel or a
// dialog keeping the focus to its own buttons; the ring.
void defineKeys(swfgen::Actions& a);

// A page asks the main movie to focus its first thing.
void focusOn(swfgen::Actions& a, const swfgen::script::Expr& target);

} // namespace lessons
