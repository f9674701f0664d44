// While a window of this process is hidden behind its icon, a thread of the library's own watches
// the owner of the hooks: when that owner ends without removing them (killed, crashed) or removes
// them while a thread of this program was too busy to hear ClearHook's request, the thread shows
// every hidden window of the process and removes its icon, since nothing else would answer the
// icons any more. It keeps the library mapped while it runs, and ends when no window is hidden.
#pragma once

// From the thread that hid a window, never from the entry point: starts the watch unless it runs.
void WatchOwnerWhileHidden();
