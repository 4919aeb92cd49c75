#include "dbengine/server/TBaseSession.h"

namespace qdb {

void TBaseSession::Lock() {
    lock_.lock();
    busy_ = true;
}

void TBaseSession::Unlock() {
    busy_ = false;
    lock_.unlock();
}

}  // namespace qdb
