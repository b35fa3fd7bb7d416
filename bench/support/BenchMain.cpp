// The main of every benchmark program. It makes the program's scratch folder (memory-backed
// when the system has it) and runs the benchmarks in a child process with the folder named in
// the environment (and as its TMPDIR), so that the folder goes whatever the benchmarks do:
// finish, fail, crash or get interrupted. The program ends as its child did; a child ended by
// a signal is said in words and gives 128 + the signal's number.
#include "../BenchSupport.h"

#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

volatile sig_atomic_t benchmarksChild = 0;

// An interrupt or a termination meant for the program goes to the benchmarks, which end by it;
// the program then removes the folder.
void passOn(int signal)
{
    if (benchmarksChild > 0)
        kill(pid_t(benchmarksChild), signal);
}

int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::takeDownSetUp();
    return 0;
}

std::string makeScratchFolder()
{
    std::string path = (std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                                  : std::filesystem::temp_directory_path().string())
                       + "/tessaloom-bench-XXXXXX";
    return mkdtemp(path.data()) ? path : std::string();
}

} // namespace

int main(int argc, char **argv)
{
    const std::string scratch = makeScratchFolder();
    if (scratch.empty()) {
        std::fprintf(stderr, "%s: cannot make a scratch folder: %s\n", argv[0], std::strerror(errno));
        return 1;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "%s: cannot start the benchmarks: %s\n", argv[0], std::strerror(errno));
        std::filesystem::remove_all(scratch);
        return 1;
    }
    if (child == 0) {
        setenv(bench::kScratchVariable, scratch.c_str(), 1);
        setenv("TMPDIR", scratch.c_str(), 1);
        return runBenchmarks(argc, argv);
    }

    benchmarksChild = child;
    struct sigaction action = {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(signal, &action, nullptr);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::fprintf(stderr, "%s: the benchmarks ended by signal %d (%s)\n", argv[0], signal, strsignal(signal));
        return 128 + signal;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
