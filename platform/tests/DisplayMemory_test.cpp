// Dispatch and the exception display when memory is short. This test
// program replaces the allocator of the whole process: operator new
// everywhere, and with glibc (but for AddressSanitizer, which keeps malloc
// for itself) malloc too, which Qt's strings and containers use. While a
// test arms it, it counts every allocation, and can model memory that is
// gone: an allocation succeeds only within what has been freed since.
#include "platform/TApplication.h"

#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAROVINE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MAROVINE_ASAN 1
#endif
#if defined(__GLIBC__) && !defined(MAROVINE_ASAN)
#define MAROVINE_WHOLE_MALLOC 1
#endif

#include <malloc.h>

#if defined(MAROVINE_WHOLE_MALLOC)
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);
#endif

namespace {

enum class Memory {
    Plenty,    // allocations go through uncounted
    Counted,   // each allocation is counted and succeeds
    Exhausted, // only what was freed since may be allocated again
    Gone,      // every allocation fails
};

std::atomic<Memory> memory{Memory::Plenty};
std::atomic<long> allocations{0};
std::atomic<long long> freed{0};

#if defined(MAROVINE_WHOLE_MALLOC)
void* systemMalloc(std::size_t size) {
    return __libc_malloc(size);
}
void systemFree(void* p) {
    __libc_free(p);
}
#else
void* systemMalloc(std::size_t size) {
    return std::malloc(size);
}
void systemFree(void* p) {
    std::free(p);
}
#endif

std::size_t sizeOf(void* p) {
#if defined(_WIN32)
    return _msize(p);
#else
    return malloc_usable_size(p);
#endif
}

// Whether size bytes may be had now; counts the attempt.
bool mayAllocate(std::size_t size) {
    const Memory now = memory.load(std::memory_order_relaxed);
    if (now == Memory::Plenty)
        return true;
    allocations.fetch_add(1, std::memory_order_relaxed);
    switch (now) {
    case Memory::Counted:
        return true;
    case Memory::Exhausted: {
        long long room = freed.load(std::memory_order_relaxed);
        while (room >= static_cast<long long>(size))
            if (freed.compare_exchange_weak(room, room - static_cast<long long>(size)))
                return true;
        return false;
    }
    default:
        return false;
    }
}

void* allocate(std::size_t size) {
    return mayAllocate(size) ? systemMalloc(size ? size : 1) : nullptr;
}

void release(void* p) {
    if (!p)
        return;
    if (memory.load(std::memory_order_relaxed) == Memory::Exhausted)
        freed.fetch_add(static_cast<long long>(sizeOf(p)), std::memory_order_relaxed);
    systemFree(p);
}

// Sets how memory is for one test's span, and counts from zero.
class MemoryIs {
  public:
    explicit MemoryIs(Memory state) {
        allocations = 0;
        freed = 0;
        memory = state;
    }
    ~MemoryIs() { memory = Memory::Plenty; }
    MemoryIs(const MemoryIs&) = delete;
    MemoryIs& operator=(const MemoryIs&) = delete;
};

} // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

#if defined(MAROVINE_WHOLE_MALLOC)
extern "C" {
void* malloc(std::size_t size) {
    return mayAllocate(size) ? __libc_malloc(size) : nullptr;
}
void* calloc(std::size_t count, std::size_t size) {
    return mayAllocate(count * size) ? __libc_calloc(count, size) : nullptr;
}
void* realloc(void* p, std::size_t size) {
    const std::size_t had = p ? malloc_usable_size(p) : 0;
    if (size > had && !mayAllocate(size - had))
        return nullptr;
    return __libc_realloc(p, size);
}
void free(void* p) {
    release(p);
}
}
#endif

namespace {

struct Recorded : ::testing::Test {
    void SetUp() override {
        TApplication::SetExceptionDisplay([this](const QString& text) { shown.push_back(text); });
    }
    void TearDown() override { TApplication::SetExceptionDisplay(nullptr); }
    std::vector<QString> shown;
};

// A receiver that notes the events it is sent.
class Receiver : public QObject {
  public:
    int received = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++received;
        return true;
    }
};

TEST_F(Recorded, GuardAndNotifyAllocateNothingAndWorkWithNoMemoryAtAll) {
    Receiver receiver;
    QEvent event(QEvent::User);
    for (const Memory state : {Memory::Counted, Memory::Gone}) {
        int runs = 0;
        // As many captures as a real handler's, more than a std::function
        // keeps in place.
        void* a = &runs;
        void* b = &receiver;
        void* c = &event;
        {
            MemoryIs now(state);
            TApplication::Guard([&runs, a, b, c] { runs += a && b && c; });
            QCoreApplication::sendEvent(&receiver, &event);
            EXPECT_EQ(allocations, 0) << "memory " << int(state);
        }
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(receiver.received, 2);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Recorded, GuardShowsWhateverAHandlerThrows) {
    struct Case {
        void (*handler)();
        const char* shown;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory."},
        {[] { throw Exception(QStringLiteral("Ends with a stop.")); }, "Ends with a stop."},
        {[] { throw EConvertError(QStringLiteral("'abc' は整数ではありません")); },
         "'abc' は整数ではありません."},
        {[] { throw std::runtime_error("what a standard one says"); }, "what a standard one says."},
        {[] { throw 42; }, ""},
    };
    for (const Case& c : cases) {
        shown.clear();
        TApplication::Guard(c.handler);
        ASSERT_EQ(shown.size(), 1u) << c.shown;
        EXPECT_EQ(shown[0], QString::fromUtf8(c.shown));
    }
}

TEST_F(Recorded, TheReserveShowsTheMessageWhenMemoryIsGone) {
    ASSERT_TRUE(TApplication::HoldsDisplayReserve());
    {
        // Failures one after another, none of them giving memory back.
        MemoryIs now(Memory::Exhausted);
        TApplication::Guard([] { throw std::bad_alloc(); });
        TApplication::Guard(
            [] { throw EConvertError(QStringLiteral("'abc' は整数ではありません")); });
        TApplication::Guard([] { throw std::runtime_error("standard"); });
        TApplication::Guard([] { throw std::bad_alloc(); });
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], QStringLiteral("Out of memory."));
    EXPECT_EQ(shown[1], QStringLiteral("'abc' は整数ではありません."));
    EXPECT_EQ(shown[2], QStringLiteral("standard."));
    EXPECT_EQ(shown[3], QStringLiteral("Out of memory."));
    // Taken again once memory allows.
    TApplication::Guard([] { throw std::bad_alloc(); });
    EXPECT_TRUE(TApplication::HoldsDisplayReserve());
}

// What the standard error stream got while the display failed.
TEST(ExceptionDisplay, FallsBackToTheErrorStreamWhenTheDisplayFails) {
    struct Case {
        void (*show)();
        const char* written;
    };
    const Case cases[] = {
        {[] { TApplication::Guard([] { throw std::bad_alloc(); }); }, "Out of memory.\n"},
        {[] {
             TApplication::Guard(
                 [] { throw EConvertError(QStringLiteral("'abc' は整数ではありません")); });
         },
         "'abc' は整数ではありません.\n"},
        {[] { TApplication::Guard([] { throw Exception(QStringLiteral("a,")); }); }, "a,\n"},
        {[] { TApplication::Guard([] { throw 42; }); }, "\n"},
        {[] { TApplication::ShowMessage(QStringLiteral("ク𝄞")); }, "ク𝄞.\n"},
        {[] { TApplication::ShowMessage(QStringLiteral("Ends with a stop.")); },
         "Ends with a stop.\n"},
    };
    for (const Case& c : cases) {
        TApplication::SetExceptionDisplay([](const QString&) { throw std::bad_alloc(); });
        ::testing::internal::CaptureStderr();
        c.show();
        const std::string written = ::testing::internal::GetCapturedStderr();
        TApplication::SetExceptionDisplay(nullptr);
        EXPECT_EQ(written, c.written);
    }
}

// The real box, answered by a timer made before memory ran out.
struct Box : ::testing::Test {
    void SetUp() override {
        TApplication::SetExceptionDisplay(nullptr);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box && box->isVisible()) {
                    text = box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        poll.start(10);
    }
    QTimer poll;
    QString text;
};

TEST_F(Box, ShowsTheMessageWhenMemoryIsGone) {
    {
        MemoryIs now(Memory::Exhausted);
        TApplication::Guard([] { throw std::bad_alloc(); });
    }
    EXPECT_EQ(text, QStringLiteral("Out of memory."));
}

TEST_F(Box, WithNoMemoryAtAllIsWrittenInsteadAndTheProgramGoesOn) {
    ::testing::internal::CaptureStderr();
    {
        MemoryIs now(Memory::Gone);
        TApplication::Guard([] { throw std::bad_alloc(); });
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    // Where the box's own allocations are not the test's to refuse (Qt's
    // libraries on Windows have their own allocator), it shows.
    EXPECT_TRUE(written == "Out of memory.\n" || text == QStringLiteral("Out of memory."))
        << written;
    text.clear();
    TApplication::Guard([] { throw std::bad_alloc(); });
    EXPECT_EQ(text, QStringLiteral("Out of memory."));
}

} // namespace
