/*
 * Copies whole zip files to and from lists of ZipPart in memory through minizip. readZipParts
 * walks the entries in the file's order and inflates each into its part; writeZipParts stores such
 * a list in the same order with each part's date and attributes. Both hold the archive handle in a
 * unique_ptr whose deleter closes it, so the early returns need no closing of their own.
 */
#include "platform/files/zipparts.h"

#include <QFile>

#include <unzip.h>
#include <zip.h>

#include <memory>

namespace files {

std::optional<QList<ZipPart>> readZipParts(const QString &path)
{
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(QFile::encodeName(path).constData()), &unzClose);
    if (!zip || unzGoToFirstFile(zip.get()) != UNZ_OK)
        return std::nullopt;
    QList<ZipPart> parts;
    do {
        unz_file_info64 info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zip.get()) != UNZ_OK)
            return std::nullopt;
        ZipPart part;
        part.name = QString::fromUtf8(name);
        part.deflated = info.compression_method == Z_DEFLATED;
        part.dosDate = static_cast<quint32>(info.dosDate);
        part.externalAttributes = static_cast<quint32>(info.external_fa);
        char buffer[16384];
        int got = 0;
        // A positive result is a count of bytes, 0 the end of the entry and a negative one an
        // error. The loop stops on both of the latter, so the sign is looked at afterwards.
        while ((got = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0)
            part.data.append(buffer, got);
        // Closing an entry read to its end compares its CRC, so damaged content shows here. The
        // parts read before it are given up too.
        if (unzCloseCurrentFile(zip.get()) != UNZ_OK || got < 0)
            return std::nullopt;
        parts << part;
    } while (unzGoToNextFile(zip.get()) == UNZ_OK);
    return parts;
}

bool writeZipParts(const QString &path, const QList<ZipPart> &parts)
{
    const auto closeZip = [](zipFile z) { return zipClose(z, nullptr); };
    const std::unique_ptr<void, decltype(closeZip)> zip(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE),
                                                        closeZip);
    if (!zip)
        return false;
    for (const ZipPart &part : parts) {
        zip_fileinfo info{};
        info.dosDate = part.dosDate;
        info.external_fa = part.externalAttributes;
        const QByteArray name = part.name.toUtf8();
        const bool large = part.data.size() >= 0xffffffffLL;
        if (zipOpenNewFileInZip64(zip.get(), name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, large ? 1 : 0) != ZIP_OK
            || zipWriteInFileInZip(zip.get(), part.data.constData(), static_cast<unsigned>(part.data.size())) != ZIP_OK
            || zipCloseFileInZip(zip.get()) != ZIP_OK)
            return false;
    }
    return true;
}

} // namespace files
