// The enemy source file NAME.asm: its bytes, its name, and writing it
// without ever leaving a broken or partial file behind.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <palvorn/core/EnemySource.h>
#include "FileBytes.h"
#include "SpriteRows.h"

using palvorn::EnemyValues;
using palvorn::Sprite;
using Change = std::function<void(EnemyValues&)>;
// Registering the callable type lets the data functions put a change to the enemy in a test column
// and lets QFETCH read it back.
Q_DECLARE_METATYPE(Change)

namespace {

// The enemy whose file is data/Slime.asm.
EnemyValues slime()
{
    // Item position 1 is written as 2, because the writer stores the item number one above the
    // position; the value-line expectations below rest on that.
    EnemyValues v;
    v.name = "Slime";
    v.minHP = 20;
    v.increment = 5;
    v.highDefense = 5;
    v.lowDefense = 4;
    v.highAttack = 6;
    v.lowAttack = 3;
    v.specialAttack = 7;
    v.blockChance = 3;
    v.attacks = 5;
    v.itemPosition = 1;  // "Heal Leaf"
    v.money = 15;
    v.robotY = 61;
    v.robotX = 88;
    v.robotTo = 72;
    // All five sprites are 8 pixels wide, with 3, 2, 2, 2 and 2 rows, which gives the tail
    // 3,1,2,1,2,1,2,1,2,1 of the value line (rows, then width in bytes).
    v.sprites = {sprite(8, {"..XXXX..", "XXXXXXXX", "X......X"}), sprite(8, {"XXXX....", "....XXXX"}),
                 sprite(8, {"......XX", "XX......"}), sprite(8, {"XXXXXXXX", "........"}),
                 sprite(8, {".X.X.X.X", "X.X.X.X."})};
    return v;
}

// Reads the reference file from the folder named by PALVORN_TEST_DATA; every byte-for-byte check
// compares against it.
QByteArray golden()
{
    return readAll(QStringLiteral(PALVORN_TEST_DATA "/Slime.asm"));
}

// Converts a standard path to a QString so it can be compared with paths built by QDir and
// QTemporaryDir.
QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Every entry of a folder with the bytes of each file, to show that a failed
// write changed nothing and left nothing behind.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    // Keyed by file name, so two snapshots compare equal only if the same entries exist with the
    // same bytes.
    std::map<QString, QByteArray> entries;
    const QDir dir(folder);
    // Hidden and system entries are listed too, so a leftover temporary file whose name starts
    // with a dot still shows up.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        entries[info.fileName()] = info.isDir() ? QByteArray("(folder)") : readAll(info.filePath());
    return entries;
}

QStringList entryNames(const QString& folder)
{
    // Uses the same filter as snapshot, so a hidden leftover file also makes the name lists
    // differ.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Makes a folder read-only even for root (the immutable flag), and undoes it.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const QString& folder)
    {
#ifdef FS_IOC_SETFLAGS
        // The folder is opened read-only only to reach its inode flags; fd_ stays -1 if the open
        // fails, and then nothing is set.
        fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        // The current flags are read first, so the destructor can put back exactly what was there.
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
            int locked = flags_ | FS_IMMUTABLE_FL;
            // set_ is true only if the kernel accepted the flag, so callers can skip the test when
            // the file system or process cannot do it.
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &locked) == 0;
        }
#else
        // Without the ioctl the folder is never locked and isSet stays false.
        Q_UNUSED(folder);
#endif
    }
    ~ImmutableFolder()
    {
#ifdef FS_IOC_SETFLAGS
        // The flag must come off again, or the temporary folder could not be deleted afterwards.
        if (set_)
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool isSet() const
    {
        return set_;
    }

private:
    int fd_ = -1;
    int flags_ = 0;
    bool set_ = false;
};

// A file size limit makes every write past a few bytes fail as a full disk
// would; the signal it raises is ignored so the write reports the error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        // Only the soft limit is lowered and the hard limit is kept, so the old soft limit can be
        // raised back without privilege.
        limited.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
        // By default SIGXFSZ ends the process; while it is ignored, a write past the limit fails
        // with EFBIG instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        if (set_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        // The earlier handler is put back even if setrlimit failed, because the signal was changed
        // either way.
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return set_; }

private:
    rlimit old_{};
    bool set_ = false;
    void (*oldHandler_)(int) = nullptr;
};

// The test data stores these as plain ints, and failingWrite switches on them to set up one
// obstacle per row.
enum Obstacle { FolderAtTarget, FolderIsAFile, FolderMissing, ReadOnlyFolder, DiskFull };

}  // namespace

class TestEnemySource : public QObject {
    Q_OBJECT

private slots:
    void slimeFile();
    void lines_data();
    void lines();
    void fileName_data();
    void fileName();
    void olderLongerFileReplacedWhole();
    void refusedNames_data();
    void refusedNames();
    void outsideByte_data();
    void outsideByte();
    void failingWrite_data();
    void failingWrite();
};

void TestEnemySource::slimeFile()
{
    const QByteArray expected = golden();
    // 23 CR LF pairs and a final END line guard against a checkout that rewrote the golden file's
    // line ends, which would make every comparison fail for the wrong reason.
    QVERIFY2(expected.endsWith("END\r\n") && expected.count("\r\n") == 23, "the golden file lost its CR LF line ends");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path written = palvorn::writeEnemySource(dir.path().toStdString(), slime());
    QCOMPARE(qpath(written), dir.filePath("Slime.asm"));
    QCOMPARE(readAll(dir.filePath("Slime.asm")), expected);
    // Only Slime.asm may remain, which shows the write left no temporary file behind.
    QCOMPARE(entryNames(dir.path()), QStringList{"Slime.asm"});
    // The text function must give the same bytes as the file, so the line tests below can check
    // text without touching the disk.
    QCOMPARE(QByteArray::fromStdString(palvorn::enemySourceText(slime())), expected);
}

void TestEnemySource::lines_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("nameLine");
    QTest::addColumn<QByteArray>("valueLine");

    // The name field is padded with spaces to 8 characters: "Slime" plus 3 spaces.
    const QByteArray slimeName = " .db \"Slime   \",0";
    // Fields run from minHP to robotTo, with the item at the tenth place, followed by each
    // sprite's rows and width in bytes.
    const QByteArray slimeValues = " .db 20,5,5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1";

    QTest::newRow("name of 8 gets no spaces")
        << Change([](EnemyValues& v) { v.name = "Abcdefgh"; }) << QByteArray(" .db \"Abcdefgh\",0") << slimeValues;
    QTest::newRow("empty name gives 8 spaces")
        << Change([](EnemyValues& v) { v.name.clear(); }) << QByteArray(" .db \"        \",0") << slimeValues;
    QTest::newRow("longer name kept whole")
        << Change([](EnemyValues& v) { v.name = "Abcdefghij"; }) << QByteArray(" .db \"Abcdefghij\",0") << slimeValues;
    // Position -1 becomes 0, so a missing item is written as 0 and positions 0 to 5 are written as
    // 1 to 6.
    QTest::newRow("no item gives 0") << Change([](EnemyValues& v) { v.itemPosition = -1; }) << slimeName
                                     << QByteArray(" .db 20,5,5,4,6,3,7,3,5,0,15,61,88,72,3,1,2,1,2,1,2,1,2,1");
    QTest::newRow("first item gives 1") << Change([](EnemyValues& v) { v.itemPosition = 0; }) << slimeName
                                        << QByteArray(" .db 20,5,5,4,6,3,7,3,5,1,15,61,88,72,3,1,2,1,2,1,2,1,2,1");
    QTest::newRow("last item gives 6") << Change([](EnemyValues& v) { v.itemPosition = 5; }) << slimeName
                                       << QByteArray(" .db 20,5,5,4,6,3,7,3,5,6,15,61,88,72,3,1,2,1,2,1,2,1,2,1");
    QTest::newRow("zeros are written, never empty fields")
        << Change([](EnemyValues& v) { v.minHP = v.increment = v.money = v.robotY = v.robotX = v.robotTo = 0; })
        << slimeName << QByteArray(" .db 0,0,5,4,6,3,7,3,5,2,0,0,0,0,3,1,2,1,2,1,2,1,2,1");
    // 255 and -128 are the two ends of what fits in a byte, and both are written as they are.
    QTest::newRow("byte bounds are kept") << Change([](EnemyValues& v) {
        v.minHP = 255;
        v.robotTo = -128;
    }) << slimeName << QByteArray(" .db 255,5,5,4,6,3,7,3,5,2,15,61,88,-128,3,1,2,1,2,1,2,1,2,1");
    QTest::newRow("negative RobotTo keeps its minus") << Change([](EnemyValues& v) {
        v.robotX = 8;
        v.robotTo = -8;
    }) << slimeName << QByteArray(" .db 20,5,5,4,6,3,7,3,5,2,15,61,8,-8,3,1,2,1,2,1,2,1,2,1");
    QTest::newRow("every field in its place") << Change([](EnemyValues& v) {
        v.minHP = 100;
        v.increment = 9;
        v.highDefense = 11;
        v.lowDefense = 12;
        v.highAttack = 13;
        v.lowAttack = 14;
        v.specialAttack = 15;
        v.blockChance = 16;
        v.attacks = 17;
        v.itemPosition = 2;
        v.money = 250;
        v.robotY = 40;
        v.robotX = 41;
        v.robotTo = 25;
    }) << slimeName << QByteArray(" .db 100,9,11,12,13,14,15,16,17,3,250,40,41,25,3,1,2,1,2,1,2,1,2,1");
    QTest::newRow("negative numbers keep their minus")
        << Change([](EnemyValues& v) { v.highDefense = -3; }) << slimeName
        << QByteArray(" .db 20,5,-3,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1");
    // The width is rounded up to whole bytes: 17 pixels give 3, 16 give 2, 12 give 2, and 8 or 1
    // give 1.
    QTest::newRow("each sprite its own height and width") << Change([](EnemyValues& v) {
        v.sprites[0] = Sprite(17, 3);
        v.sprites[1] = Sprite(16, 4);
        v.sprites[2] = Sprite(8, 5);
        v.sprites[3] = Sprite(1, 7);
        v.sprites[4] = Sprite(12, 9);
    }) << slimeName << QByteArray(" .db 20,5,5,4,6,3,7,3,5,2,15,61,88,72,3,3,4,2,5,1,7,1,9,2");
}

void TestEnemySource::lines()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, nameLine);
    QFETCH(QByteArray, valueLine);

    EnemyValues values = slime();
    change(values);
    // Splitting on LF leaves the CR at the end of each line, which is why the comparisons add
    // '\r'.
    const QList<QByteArray> lines = QByteArray::fromStdString(palvorn::enemySourceText(values)).split('\n');
    // This guarantees that indices 3 and 4 exist before they are read.
    QVERIFY(lines.size() > 5);
    // The name line is the fourth line of the text and the value line the fifth.
    QCOMPARE(lines[3], nameLine + '\r');
    QCOMPARE(lines[4], valueLine + '\r');
}

void TestEnemySource::fileName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("short name, no padding spaces") << QByteArray("Slime") << "Slime.asm";
    QTest::newRow("8 characters") << QByteArray("Abcdefgh") << "Abcdefgh.asm";
    // An empty name gives just the extension, because the file name carries no padding spaces.
    QTest::newRow("empty name") << QByteArray() << ".asm";
    QTest::newRow("inner space") << QByteArray("Big Rat") << "Big Rat.asm";
}

void TestEnemySource::fileName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    EnemyValues values = slime();
    values.name = name.toStdString();
    const std::filesystem::path written = palvorn::writeEnemySource(dir.path().toStdString(), values);
    QCOMPARE(qpath(written), dir.filePath(fileName));
    QCOMPARE(entryNames(dir.path()), QStringList{fileName});
    QCOMPARE(readAll(dir.filePath(fileName)), QByteArray::fromStdString(palvorn::enemySourceText(values)));
}

void TestEnemySource::olderLongerFileReplacedWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile older(dir.filePath("Slime.asm"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        // The older file is about 100 KB, far longer than the new text, so any stale tail kept
        // after the write would make the byte comparison fail.
        older.write(QByteArray(100000, 'x') + "\r\nEND\r\n");
    }
    palvorn::writeEnemySource(dir.path().toStdString(), slime());
    QCOMPARE(readAll(dir.filePath("Slime.asm")), golden());
    QCOMPARE(entryNames(dir.path()), QStringList{"Slime.asm"});
}

void TestEnemySource::refusedNames_data()
{
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("slash") << QByteArray("a/b");
    QTest::newRow("backslash") << QByteArray("a\\b");
    QTest::newRow("leading slash") << QByteArray("/etc");
    QTest::newRow("dot") << QByteArray(".");
    QTest::newRow("dot dot") << QByteArray("..");
    QTest::newRow("two-byte character") << QByteArray("Sl\xc3\xa9");
    QTest::newRow("single high byte") << QByteArray("Sl\xe9");
    QTest::newRow("tab") << QByteArray("a\tb");
    QTest::newRow("line feed") << QByteArray("a\nb");
    QTest::newRow("carriage return") << QByteArray("a\rb");
    QTest::newRow("delete") << QByteArray("a\x7f");
    QTest::newRow("nul") << QByteArray("a\0b", 3);
    QTest::newRow("double quote would end the field") << QByteArray("Sl\"me");
}

// Refused before anything touches the disk.
void TestEnemySource::refusedNames()
{
    QFETCH(QByteArray, name);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The writer is pointed at a subfolder, so a name such as "/etc" or "a/b" that created
    // anything beside it would show up in the parent's listing.
    const std::filesystem::path folder = (dir.path() + "/program").toStdString();
    QVERIFY(QDir().mkpath(qpath(folder)));
    EnemyValues values = slime();
    values.name = name.toStdString();

    QVERIFY_THROWS_EXCEPTION(palvorn::InvalidName, palvorn::writeEnemySource(folder, values));
    QVERIFY_THROWS_EXCEPTION(palvorn::InvalidName, palvorn::enemySourceText(values));
    QVERIFY_THROWS_EXCEPTION(palvorn::InvalidName, palvorn::enemySourcePath(folder, values.name));
    // The parent must hold only the subfolder, and the subfolder must stay empty.
    QCOMPARE(entryNames(dir.path()), QStringList{"program"});
    QCOMPARE(entryNames(qpath(folder)), QStringList{});
}

void TestEnemySource::outsideByte_data()
{
    QTest::addColumn<Change>("change");

    QTest::newRow("minimum hit points 300") << Change([](EnemyValues& v) { v.minHP = 300; });
    QTest::newRow("money 256") << Change([](EnemyValues& v) { v.money = 256; });
    QTest::newRow("RobotTo -129") << Change([](EnemyValues& v) { v.robotTo = -129; });
    // -200 is below -128, the lowest value a byte can hold.
    QTest::newRow("RobotY -200") << Change([](EnemyValues& v) { v.robotY = -200; });
    // Position 255 would be written as item number 256, which no longer fits in a byte.
    QTest::newRow("item number 256") << Change([](EnemyValues& v) { v.itemPosition = 255; });
    QTest::newRow("sprite 256 rows high") << Change([](EnemyValues& v) { v.sprites[2] = Sprite(8, 256); });
}

// The assembler would keep the low byte of each without a word, so the
// writer refuses them, before anything touches the disk.
void TestEnemySource::outsideByte()
{
    QFETCH(Change, change);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    EnemyValues values = slime();
    change(values);
    QVERIFY_THROWS_EXCEPTION(palvorn::ValueOutOfRange, palvorn::writeEnemySource(dir.path().toStdString(), values));
    // An empty folder shows that nothing was created before the exception was thrown.
    QCOMPARE(entryNames(dir.path()), QStringList{});
}

void TestEnemySource::failingWrite_data()
{
    QTest::addColumn<int>("obstacle");

    QTest::newRow("a folder stands at NAME.asm") << int(FolderAtTarget);
    QTest::newRow("the program folder is a file") << int(FolderIsAFile);
    QTest::newRow("the program folder is missing") << int(FolderMissing);
    QTest::newRow("read-only folder") << int(ReadOnlyFolder);
    QTest::newRow("disk full") << int(DiskFull);
}

// The older file stays byte for byte, no temporary file is left, and the
// error names the path and the system's reason.
void TestEnemySource::failingWrite()
{
    QFETCH(int, obstacle);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.filePath("program");
    QVERIFY(QDir().mkpath(folder));
    // This is the content the failed write must leave untouched in every case except
    // FolderAtTarget.
    const QByteArray older = QByteArray(5000, 'o') + "\r\nEND\r\n";
    {
        QFile file(folder + "/Slime.asm");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }

    // The unique_ptrs let the obstacles be lifted at a chosen point, before the checks run.
    std::unique_ptr<ImmutableFolder> readOnly;
    std::unique_ptr<FileSizeLimit> sizeLimit;
    int expectedError = 0;
    switch (obstacle) {
    case FolderAtTarget:
        QVERIFY(QFile::remove(folder + "/Slime.asm"));
        // A non-empty folder now stands at the target path, so the file cannot be put in its
        // place.
        QVERIFY(QDir().mkpath(folder + "/Slime.asm/inside"));
        expectedError = EISDIR;
        break;
    case FolderIsAFile:
        // The target path now runs through a regular file, which gives ENOTDIR.
        folder = folder + "/Slime.asm";
        expectedError = ENOTDIR;
        break;
    case FolderMissing:
        folder = folder + "/gone";
        expectedError = ENOENT;
        break;
    case ReadOnlyFolder:
        if (::geteuid() != 0) {
            // With read and execute but no write permission, files in the folder can be read but
            // not created, which gives EACCES.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            expectedError = EACCES;
        } else {
            // Root ignores permission bits; the immutable flag stops it too.
            readOnly = std::make_unique<ImmutableFolder>(folder);
            if (!readOnly->isSet())
                QSKIP("this file system or process cannot make a folder read-only for root");
            expectedError = EPERM;
        }
        break;
    case DiskFull:
        // The 64-byte limit is far smaller than the Slime text, so the first write past it fails
        // with EFBIG.
        sizeLimit = std::make_unique<FileSizeLimit>(64);
        if (!sizeLimit->isSet())
            QSKIP("cannot lower the file size limit");
        expectedError = EFBIG;
        break;
    }

    // The snapshot is taken after the obstacle is set up, so it records exactly the state the
    // failed write must leave.
    const std::map<QString, QByteArray> before = snapshot(dir.filePath("program"));
    const std::filesystem::path target = folder.toStdString() + "/Slime.asm";
    // The expected reason is the standard message for the errno, and it is compared with what the
    // error reports.
    const std::string reason = std::generic_category().message(expectedError);
    std::optional<palvorn::WriteError> error;
    try {
        palvorn::writeEnemySource(folder.toStdString(), slime());
    } catch (const palvorn::WriteError& e) {
        error = e;
    }
    // Lifted before any test output is written.
    sizeLimit.reset();
    // Removing the immutable flag here lets the final permission reset and the temporary folder
    // cleanup work.
    readOnly.reset();
    QVERIFY2(error, "the failure was not reported");
    QCOMPARE(qpath(error->path()), qpath(target));
    QCOMPARE(error->reason(), reason);
    const QString message = QString::fromLocal8Bit(error->what());
    QVERIFY2(message.contains(qpath(target)) && message.contains(QString::fromStdString(reason)), qPrintable(message));
    QCOMPARE(snapshot(dir.filePath("program")), before);
    // In the FolderAtTarget case the older file was removed to make room for the folder, so there
    // is nothing to compare.
    if (obstacle != FolderAtTarget)
        QCOMPARE(readAll(dir.filePath("program/Slime.asm")), older);
    // Write permission is given back so that QTemporaryDir can delete the folder after the
    // read-only case.
    QFile::setPermissions(dir.filePath("program"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The tests run without a GUI application object, which none of them need.
QTEST_GUILESS_MAIN(TestEnemySource)
#include "tst_enemysource.moc"
