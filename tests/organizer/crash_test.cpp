// A computer that stops in the middle of a save (power cut, the program killed) never leaves a
// torn projects file: a child process saves again and again and is killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "host/host_commands.h"
#include "host/organizer_folder.h"
#include "organizer/project_store.h"

namespace {

class RealClock : public cx::Clock {
public:
    std::int64_t nowMs() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// The child: saves for ever, writing one line per save done to stdout.
int guardarSinFin(const std::string& carpeta)
{
    cx::HostCommands host;
    cx::HostDataFolder folder(host, carpeta);
    RealClock clock;
    cx::organizer::ProjectStore store(folder, clock, false);
    if (!store.cargar())
        return 3;
    std::mt19937_64 rnd(::getpid());
    for (long n = 0;; ++n) {
        auto lista = store.cargar();
        if (!lista)
            return 4;
        cx::organizer::Proyecto p = lista.value()[rnd() % lista.value().size()];
        // Large enough that a write takes a while.
        p["observaciones"] = std::string(20'000 + rnd() % 40'000, char('a' + n % 26));
        if (!store.guardar(p))
            return 5;
        std::printf("%ld\n", n);
        std::fflush(stdout);
    }
}

TEST(GuardadoInterrumpido, AKilledSaveNeverLeavesATornFile)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cx-organizer-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    cx::HostCommands host;
    cx::HostDataFolder folder(host, dir.string());
    RealClock clock;
    ASSERT_EQ(cx::organizer::ProjectStore(folder, clock, false).cargar().value().size(), 4u);  // the samples
    std::mt19937_64 rnd(42);
    long guardados = 0;
    int muertes = 0;
    // A temporary file left behind is a child killed in the middle of writing one.
    auto aMedias = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            n += e.path().filename().string().rfind(".proyectos.json.", 0) == 0 && e.path().extension() == ".tmp";
        return n;
    };
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer pass starts and runs each child many times slower: a fifth of the saves there,
    // still killing until one kill lands inside a write; the plain pass makes every one of them.
    const long GUARDADOS = 200;
#else
    const long GUARDADOS = 1000;
#endif
    const auto inicio = std::chrono::steady_clock::now();
    while ((guardados < GUARDADOS || aMedias() == 0) && muertes < 500) {
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            ::dup2(tubo[1], 1);
            ::close(tubo[0]);
            ::execl("/proc/self/exe", "organizer_disk_tests", "--guardar-sin-fin", dir.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(tubo[1]);
        // Once it has started saving, kill it at a random moment of the saves that follow.
        char buf[4096];
        ssize_t n = 0;
        for (bool primero = false; !primero && (n = ::read(tubo[0], buf, sizeof buf)) > 0;) {
            primero = std::count(buf, buf + n, '\n') > 0;
            guardados += std::count(buf, buf + n, '\n');
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rnd() % 400'000));
        ::kill(hijo, SIGKILL);
        int estado = 0;
        ::waitpid(hijo, &estado, 0);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "the child ended by itself with " << WEXITSTATUS(estado);
        while ((n = ::read(tubo[0], buf, sizeof buf)) > 0)
            guardados += std::count(buf, buf + n, '\n');
        ::close(tubo[0]);
        ++muertes;

        const auto texto = host.readTextFile((dir / cx::organizer::ARCHIVO_PROYECTOS).string());
        ASSERT_TRUE(texto.ok()) << texto.error();
        const cx::Json lista = cx::parseJson(texto.value());
        ASSERT_TRUE(lista.is_array()) << "torn after " << guardados << " saves";
        ASSERT_EQ(lista.size(), 4u);
        for (const cx::Json& p : lista)
            ASSERT_TRUE(cx::organizer::esProyecto(p));
    }
    const int mitad = aMedias();
    EXPECT_GT(mitad, 0) << "no kill landed inside a write";
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("[ interrupción ] %ld guardados, %d procesos muertos, %d de ellos a mitad de una escritura; %.1f s\n",
        guardados, muertes, mitad, s);
    std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--guardar-sin-fin")
        return guardarSinFin(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
