#include "startupheap.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

// 16 MiB, of which the layout test wants at least 12 MiB advised, so up to 4 MiB may go to
// alignment.
constexpr std::size_t Reserve = std::size_t(16) << 20;

// Made before the test framework allocates anything, as the program does.
qv::host::StartupHeap::Layout layout;

struct Mapping {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    QByteArray name;
    QByteArray flags;
};

// The mapping of /proc/self/smaps that holds the address.
Mapping mappingOf(const void *p)
{
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    Mapping current;
    bool found = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping starts with its address range ("begin-end perms offset device inode [name]"), its
        // fields ("Key: value") follow.
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.first().split('-');
        bool beginOk = false;
        bool endOk = false;
        const std::uintptr_t begin = range.size() == 2 ? range[0].toULongLong(&beginOk, 16) : 0;
        const std::uintptr_t end = range.size() == 2 ? range[1].toULongLong(&endOk, 16) : 0;
        // The first word of a field line, such as "VmFlags:", is no pair of hex numbers, so only
        // range lines get in here.
        if (beginOk && endOk) {
            // The next range line ends the fields of the mapping found, so its flags have been
            // read by now.
            if (found)
                break;
            // The name is the sixth field; a line with five fields is an unnamed mapping and gets
            // an empty name.
            current = Mapping{begin, end, fields.size() > 5 ? fields.last() : QByteArray(), {}};
            // The end is exclusive: in 1000-2000 the address 1fff is inside and 2000 is not.
            found = begin <= a && a < end;
        } else if (found && line.startsWith("VmFlags:")) {
            current.flags = line.mid(8).simplified();
        }
    }
    return found ? current : Mapping{};
}

// GCC announces the address sanitizer with a macro and Clang through __has_feature. The second
// check is nested because a compiler without __has_feature could not parse the call.
bool skipUnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Without transparent huge pages in the kernel there is nothing to advise, and the reserve is not reported.
bool kernelHasHugePages()
{
    return QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
}

constexpr const char *NoHugePages = "the kernel has no transparent huge pages "
                                    "(/sys/kernel/mm/transparent_hugepage); QV_SKIP_REAL_PARTS=1 skips";

bool threadAllocatesFromTheMainHeap()
{
    void *fromThread = nullptr;
    std::thread([&fromThread] { fromThread = std::malloc(4000); }).join();
    const bool inHeap = fromThread && mappingOf(fromThread).name == "[heap]";
    std::free(fromThread);
    return inHeap;
}

// What a process started with this argument prints about its heap, laid out as the program does it.
constexpr char PrintLayout[] = "--print-layout";

int printLayout()
{
    std::printf("%d %zu %d\n", int(layout.oneArena), layout.hugePageBytes,
                int(threadAllocatesFromTheMainHeap()));
    return 0;
}

} // namespace

class TestStartupHeap : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (skipUnderSanitizer())
            QSKIP("the sanitizer's allocator has no glibc heap to lay out");
    }

    void reserveIsOneHugePageRegionOfTheHeap()
    {
        QVERIFY(layout.oneArena);
        if (!kernelHasHugePages())
            QFAIL(NoHugePages);
        // The reserve less its unaligned ends.
        QVERIFY2(layout.hugePageBytes >= Reserve - (std::size_t(4) << 20),
                 qPrintable(QString::number(layout.hugePageBytes)));
        const Mapping m = mappingOf(layout.hugePageStart);
        QCOMPARE(m.name, QByteArray("[heap]"));
        QVERIFY2(m.flags.split(' ').contains("hg"), m.flags.constData());
        const auto start = reinterpret_cast<std::uintptr_t>(layout.hugePageStart);
        QVERIFY(start + layout.hugePageBytes <= m.end);
    }

    void otherThreadsAllocateFromTheMainHeap() { QVERIFY(threadAllocatesFromTheMainHeap()); }

    // The switch is read from a fresh process's environment, before anything shapes its heap.
    void switchInTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value"); // empty: not set
        QTest::addColumn<bool>("laidOut");
        QTest::newRow("not set") << QByteArray() << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("on") << QByteArray("on") << true;
        QTest::newRow("off") << QByteArray("off") << false;
    }

    void switchInTheEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, laidOut);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QV_STARTUP_HEAP"));
        if (!value.isNull())
            env.insert(QStringLiteral("QV_STARTUP_HEAP"), QString::fromLatin1(value));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(PrintLayout)});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        QCOMPARE(fields.size(), 3);
        const bool oneArena = fields[0] == "1";
        const std::size_t hugePageBytes = fields[1].toULongLong();
        const bool threadInHeap = fields[2] == "1";
        QCOMPARE(oneArena, laidOut);
        QCOMPARE(threadInHeap, laidOut);
        if (!laidOut)
            QCOMPARE(hugePageBytes, std::size_t(0));
        else if (kernelHasHugePages())
            QVERIFY2(hugePageBytes > 0, fields[1].constData());
    }

    // Allocations of every size are cut from the reserve and keep what is written to them.
    void allocationsUseTheReserveAndKeepTheirContents()
    {
        if (!kernelHasHugePages())
            QFAIL(NoHugePages);
        const auto start = reinterpret_cast<std::uintptr_t>(layout.hugePageStart);
        const std::uintptr_t end = start + layout.hugePageBytes;
        std::mt19937 random(7);
        std::uniform_int_distribution<std::size_t> size(1, 100 * 1024);
        struct Block {
            unsigned char *p;
            std::size_t size;
            unsigned char fill;
        };
        std::vector<Block> blocks;
        int inReserve = 0;
        for (int i = 0; i < 1500; ++i) {
            const std::size_t n = size(random);
            auto *p = static_cast<unsigned char *>(std::malloc(n));
            QVERIFY(p);
            const auto fill = static_cast<unsigned char>(i);
            std::memset(p, fill, n);
            blocks.push_back({p, n, fill});
            const auto a = reinterpret_cast<std::uintptr_t>(p);
            inReserve += a >= start && a < end;
            if (i % 2 == 1) {
                // Free one of the earlier blocks, so the heap holds holes as it does in use.
                const std::size_t victim = random() % blocks.size();
                std::free(blocks[victim].p);
                blocks.erase(blocks.begin() + std::ptrdiff_t(victim));
            }
        }
        QVERIFY(inReserve > 0);
        for (const Block &b : blocks) {
            const bool intact = std::all_of(b.p, b.p + b.size, [&b](unsigned char c) { return c == b.fill; });
            QVERIFY(intact);
            std::free(b.p);
        }
    }
};

int main(int argc, char *argv[])
{
    layout = qv::host::StartupHeap::prepareUnlessSwitchedOff(Reserve);
    if (argc > 1 && std::strcmp(argv[1], PrintLayout) == 0)
        return printLayout();
    // A skip inside the test would still end in "Passed"; the exit code tells CTest it was skipped.
    if (!kernelHasHugePages() && qgetenv("QV_SKIP_REAL_PARTS") == "1") {
        std::puts("SKIP: the kernel has no transparent huge pages (QV_SKIP_REAL_PARTS=1)");
        return 77;
    }
    QCoreApplication app(argc, argv);
    TestStartupHeap test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupheap.moc"
