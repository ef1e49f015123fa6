#include "picture/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace {

// The mapping the thread reads and whether a page of it went missing. The bus-error
// handler runs on the thread that touched the page, so thread-local state is enough.
struct ThreadMapping {
    unsigned char* data;
    size_t size;
    volatile sig_atomic_t cut;
};

thread_local ThreadMapping current = {nullptr, 0, 0};

struct sigaction previous;
std::atomic<bool> handlerSet(false);

size_t PageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// A page of the thread's mapping past the file's end is replaced by a page of zeros, so that
// the read that faulted goes on; any other bus error is handed to the handler before ours.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    unsigned char* address = static_cast<unsigned char*>(info->si_addr);
    if (current.data != nullptr && address >= current.data && address < current.data + current.size) {
        const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~(PageSize() - 1);
        if (mmap(reinterpret_cast<void*>(page), PageSize(), PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            current.cut = 1;
            return;
        }
    }
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_IGN && previous.sa_handler != SIG_DFL) {
        previous.sa_handler(signal);
    } else {
        // Not ours: the default action, as if this handler had never been set.
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &fallback, nullptr);
        raise(SIGBUS);
    }
}

void SetBusErrorHandler()
{
    if (handlerSet.exchange(true))
        return;
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previous);
}

}

MappedFile::~MappedFile()
{
    if (data == nullptr)
        return;
    if (current.data == data)
        current = {nullptr, 0, 0};
    munmap(data, size);
}

bool MappedFile::Open(const std::string& name, size_t maxBytes)
{
    if (data != nullptr || current.data != nullptr)
        return false;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    void* mapped = MAP_FAILED;
    // A pipe or device would block or never end: regular files only, checked on the open file.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        static_cast<unsigned long long>(status.st_size) <= maxBytes)
        mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return false;
    SetBusErrorHandler();
    data = static_cast<unsigned char*>(mapped);
    size = static_cast<size_t>(status.st_size);
    current = {data, size, 0};
    return true;
}

void MappedFile::Release(size_t offset)
{
    const size_t whole = (offset < size ? offset : size) & ~(PageSize() - 1);
    if (data != nullptr && whole > 0 && !Cut())
        madvise(data, whole, MADV_DONTNEED);
}

bool MappedFile::Cut() const
{
    return data != nullptr && current.data == data && current.cut != 0;
}
