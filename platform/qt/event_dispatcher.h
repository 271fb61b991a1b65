#pragma once
// Qt's own UNIX event dispatcher in place of GLib's: GLib's wakes its loop with
// a write and a read on an eventfd each time a socket notifier is switched on
// or off, which is twice per TFTP block. Call before the QApplication exists.
void UseUnixEventDispatcher();
