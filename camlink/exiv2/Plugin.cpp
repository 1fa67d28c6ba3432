// pinova-exiv2.so: the exiv2 date reader, loaded by pluginExivReader() (camlink/ExivDates.h).
#include "camlink/exiv2/ExivReader.h"

extern "C" __attribute__((visibility("default"))) const camlink::ExivReader* pinova_exiv2_reader() {
    return camlink::linkedExivReader();
}
