// Whether this program is on Quillon's exclusion list, as far as the hooks are concerned. The
// list is read at the first message the hooks act on in a process, and again only when Quillon
// announces a change, never at every message.
#pragma once

// The answer for this process, reading the list the first time.
bool IsThisProgramExcluded();
// Quillon stored a new list: reads it again; a program that is now excluded shows every window
// that "Tray me" hid, since nothing would bring them back otherwise.
void OnExclusionListChanged();
