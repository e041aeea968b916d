#include "platform/db/db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// A data folder that cannot hold the databases is named with its cause in one plain sentence.
class DataFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

    static QString openError(const QString &dataDir)
    {
        db::ConnectionSettings settings = db::ConnectionSettings::defaults();
        settings.backend = db::Backend::SQLite;
        settings.dataDir = dataDir;
        try {
            db::Db database(settings);
        } catch (const db::DbError &e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(m_dir.filePath("fine")));
    }

    void problems_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem");
        QTest::newRow("usable") << "fine"
                                << "";
        QTest::newRow("made when missing") << "new/data"
                                           << "";
        QTest::newRow("below a file") << "notes.txt/data"
                                      << "The data folder <notes.txt/data> cannot be made: <notes.txt> is a file, "
                                         "not a folder.";
        QTest::newRow("a file") << "notes.txt"
                                << "The data folder <notes.txt> is a file, not a folder.";
    }

    void problems()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        problem.replace("<notes.txt/data>", path("notes.txt/data"));
        problem.replace("<notes.txt>", path("notes.txt"));
        QCOMPARE(openError(m_dir.filePath(folder)), problem);
    }

    // Rights only bind a user other than root.
    void aFolderWithoutWriteRights()
    {
        if (geteuid() == 0)
            QSKIP("root writes anywhere");
        const QString folder = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QCOMPARE(openError(folder),
                 QString("The data folder %1 cannot be written: no permission to write there.").arg(path("locked")));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "datafolder_test.moc"
