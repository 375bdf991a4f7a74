#pragma once
// TZcDataRecord: one record of the stream as read: id, announced payload length, the payload bytes
// present and the version by which its layout is read.
//
// The payload holds fewer bytes than `length` only when the stream ended inside the record; the
// missing bytes read as zero through reader(). A record's version is 0x0900 when created; a sheet
// gives its cell records the sheet's version before they are interpreted.
#include "engine/gridfile/TZcByteReader.h"
#include "engine/gridfile/TZcIds.h"

#include <QByteArray>

namespace calvex {

struct TZcDataRecord {
    quint16 id = 0;
    quint32 length = 0;
    QByteArray payload;
    quint16 version = TZcId::CreatedVersion;

    TZcByteReader reader() const { return TZcByteReader(payload, length); }
};

} // namespace calvex
