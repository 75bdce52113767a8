// "Novedades" in the real shell: the sidebar's dot, the version card driven by the updater, the
// installation's progress and failure, and the download page only when it is https.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "answered_dialogs.h"
#include "calculator/modules/modules.h"
#include "fake_services.h"
#include "host/app_context.h"
#include "host/host_commands.h"
#include "news/feed.h"
#include "news/pantalla.h"
#include "shell/bridge.h"
#include "shell/shell_window.h"

using namespace cx;
using namespace cx::shell;

namespace {

// An updater whose answers the test gives by hand.
struct ManualUpdater : news::Actualizador {
    std::optional<news::Actualizacion> oferta;
    Eventos eventos;
    std::function<void(Result<bool>)> listo;
    int instalaciones = 0, reinicios = 0;
    void buscar(std::function<void(std::optional<news::Actualizacion>)> l) override { l(oferta); }
    void instalar(const news::Actualizacion&, Eventos e, std::function<void(Result<bool>)> l) override
    {
        ++instalaciones;
        eventos = std::move(e);
        listo = std::move(l);
    }
    void reiniciar() override { ++reinicios; }
};

struct News : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<CalculatorBridge> bridge;
    std::unique_ptr<ShellWindow> shell;
    ManualUpdater updater;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({true, "", ""});
        bridge = std::make_unique<CalculatorBridge>(*calc, fake.settings, dialogs, host);
        shell = std::make_unique<ShellWindow>(*calc, *bridge, fake.settings);
        shell->resize(1280, 800);
        shell->show();
    }
    QString text(const char* name)
    {
        auto* l = shell->findChild<QLabel*>(name);
        return l ? l->text() : QString();
    }
    QPushButton* action() { return shell->findChild<QPushButton*>("nvAccion"); }
    QLabel* note()
    {
        for (QLabel* l : shell->findChildren<QLabel*>("cxHint"))
            if (l->parentWidget() && l->parentWidget()->objectName() == "cxCard" && l->wordWrap())
                return l;
        return nullptr;
    }
};

}  // namespace

TEST_F(News, TheDotShowsUnseenNewsUntilTheScreenIsOpened)
{
    // The platform is unreachable: the compiled-in feed, with its welcome announcement.
    shell->startNews();
    EXPECT_TRUE(shell->newsDot());
    EXPECT_TRUE(shell->findChild<QLabel*>("shNewsDot"));
    shell->showScreen("novedades");
    EXPECT_FALSE(shell->newsDot());
    EXPECT_FALSE(shell->findChild<QLabel*>("shNewsDot"));
    // The compiled-in feed names this very build: nothing newer to offer.
    EXPECT_EQ(text("nvVersionTitulo"), "Está al día");
    shell->startNews();
    EXPECT_FALSE(shell->newsDot());  // seen stays seen
}

TEST_F(News, InstallingShowsItsProgressAndAFailureLeavesTheCardUsable)
{
    news::Actualizacion a;
    a.version = "9.0.0";
    updater.oferta = a;
    shell->setUpdater(&updater);
    shell->showScreen("novedades");
    EXPECT_EQ(text("nvVersionTitulo"), "¡Versión 9.0.0 disponible!");
    ASSERT_TRUE(action());
    EXPECT_EQ(action()->text(), "Actualizar ahora");

    QTest::mouseClick(action(), Qt::LeftButton);
    ASSERT_EQ(updater.instalaciones, 1);
    auto* bar = shell->findChild<QProgressBar*>("nvProgreso");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisibleTo(shell.get()));
    updater.eventos.iniciado(0);  // no total length: 0 % until the end
    updater.eventos.fragmento(5000);
    EXPECT_EQ(action()->text(), "0% · instalando…");
    EXPECT_FALSE(action()->isEnabled());
    updater.eventos.terminado();
    EXPECT_EQ(bar->value(), 100);

    updater.listo(Result<bool>::failure("La firma de la actualización no es válida."));
    EXPECT_FALSE(bar->isVisibleTo(shell.get()));
    ASSERT_TRUE(note());
    EXPECT_TRUE(note()->text().contains(news::NOTA_FALLO));
    EXPECT_TRUE(note()->text().contains("La firma de la actualización no es válida."));
    EXPECT_EQ(updater.reinicios, 0);
    EXPECT_EQ(action()->text(), "Actualizar ahora");

    QTest::mouseClick(action(), Qt::LeftButton);
    ASSERT_EQ(updater.instalaciones, 2);
    updater.listo(Result<bool>::success(true));
    EXPECT_EQ(updater.reinicios, 1);  // the installer is running: the program restarts
}

TEST_F(News, TheDownloadPageOpensOnlyWhenItIsHttps)
{
    for (const char* url : {"http://descargas.example/caudalix", "https://descargas.example/caudalix"}) {
        SCOPED_TRACE(url);
        fake.platform.answers[news::FEED_PATH] =
            Result<Json>::success({{"latestVersion", "99.0.0"}, {"downloadUrl", url}});
        shell->showScreen("novedades");
        EXPECT_EQ(text("nvVersionTitulo"), "¡Versión 99.0.0 disponible!");
        const bool https = std::string(url).rfind("https://", 0) == 0;
        ASSERT_TRUE(action());
        EXPECT_EQ(action()->isVisibleTo(shell.get()), https);
        if (https) {
            EXPECT_EQ(action()->text(), "Descargar");
            QTest::mouseClick(action(), Qt::LeftButton);
            ASSERT_EQ(fake.prompt.opened.size(), 1u);
            EXPECT_EQ(fake.prompt.opened[0], url);
        }
        shell->showScreen("inicio");
    }
}
