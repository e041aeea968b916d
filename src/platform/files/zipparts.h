#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace files {

// One part of a zip file: its name, its content uncompressed, whether it was stored deflated, and the
// date and attributes the file gives it (DOS form), kept when it is written again.
struct ZipPart {
    QString name;
    QByteArray data;
    bool deflated = true;
    quint32 dosDate = 0;
    quint32 externalAttributes = 0;
};

// Every part of the zip file at `path`, in the file's order; none when the file cannot be read whole.
std::optional<QList<ZipPart>> readZipParts(const QString &path);

// A new zip file at `path` holding `parts` in order, each deflated with its date and attributes;
// false when it cannot be written.
bool writeZipParts(const QString &path, const QList<ZipPart> &parts);

} // namespace files
