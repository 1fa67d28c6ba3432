/*
 * Steps the reactor from Qt's event loop each time the notifier reports its descriptor readable.
 */
#include "ui/qt/ReactorPump.h"

namespace ui::qt {

ReactorPump::ReactorPump(platform::Reactor& reactor)
    : reactor_(reactor), notifier_(reactor.descriptor(), QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { reactor_.step(); });
}

}  // namespace ui::qt
