#include <algorithm>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <pthread.h>

#include "answered_dialogs.h"
#include "app/app_runtime.h"
#include "app/main_window.h"
#include "host/app_context.h"
#include "host/document_saver.h"
#include "host/document_source.h"
#include "host/qt_services.h"

using namespace cx;

namespace {

using AnsweredDialogs = test::AnsweredDialogs;

}  // namespace

TEST(AppContext, ApplicationDataFolderIsStableAndNotCreated)
{
    const QString a = appDataFolder();
    EXPECT_EQ(a, appDataFolder());
    EXPECT_TRUE(a.endsWith("cl.caudalix.calculadora"));
    EXPECT_EQ(pathJoin({"/datos", "normas", "", "NCh2485.pdf"}), "/datos/normas/NCh2485.pdf");
    EXPECT_EQ(AppConfig::version().count('.'), 2);
}

TEST(AppContext, ContextIsBuiltOnALargeStack)
{
    std::size_t stack = 0;
    const QString error = buildContextOnLargeStack([&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
    });
    EXPECT_TRUE(error.isEmpty());
    EXPECT_GE(stack, 8u * 1024 * 1024);
    EXPECT_EQ(buildContextOnLargeStack([] { throw std::runtime_error("sin configuración"); }), "sin configuración");
}

TEST(DocumentSaver, SavedCancelledFailed)
{
    QTemporaryDir dir;
    AnsweredDialogs dialogs;
    DocumentSaver saver(dialogs);
    DocumentResult r;
    auto keep = [&](const DocumentResult& x) { r = x; };

    dialogs.answer = std::nullopt;
    saver.offerDocument("Caudalix_Catalogo.json", "{}", keep);
    EXPECT_EQ(r.outcome, DocumentOutcome::Cancelled);
    EXPECT_EQ(dialogs.lastTitle, "Guardar como…");
    ASSERT_EQ(dialogs.lastFilters.size(), 1u);
    EXPECT_EQ(dialogs.lastFilters[0].extensions, QStringList{"json"});
    EXPECT_EQ(dialogs.lastDefault, "Caudalix_Catalogo.json");
    EXPECT_EQ(dialogs.lastFilters[0].name, "JSON");

    dialogs.answer = dir.filePath("catálogo.json");
    saver.offerDocument("Caudalix_Catalogo.json", "{\"a\": 1}", keep);
    EXPECT_EQ(r.outcome, DocumentOutcome::Saved);
    QFile f(*dialogs.answer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{\"a\": 1}");

    // Folders on the way are created, as the host's write_file_base64 does.
    dialogs.answer = dir.filePath("nueva/carpeta/catalogo.json");
    saver.offerDocument("Caudalix_Catalogo.json", "{}", keep);
    EXPECT_EQ(r.outcome, DocumentOutcome::Saved);

    // A folder chosen as the file fails, says why, and is logged.
    dialogs.answer = dir.path();
    saver.offerDocument("Caudalix_Catalogo.json", "{}", keep);
    EXPECT_EQ(r.outcome, DocumentOutcome::Failed);
    EXPECT_NE(r.error.find("(os error"), std::string::npos) << r.error;

    // A download without a name is offered as "archivo", its own extension.
    dialogs.answer = std::nullopt;
    saver.offerDocument("", "x", keep);
    EXPECT_EQ(dialogs.lastDefault, "archivo");
    ASSERT_EQ(dialogs.lastFilters.size(), 1u);
    EXPECT_EQ(dialogs.lastFilters[0].name, "ARCHIVO");
}

TEST(DocumentSource, OpensTextAndRefusesWhatIsNotText)
{
    QTemporaryDir dir;
    AnsweredDialogs dialogs;
    QtDocumentSource source(dialogs);
    OpenedDocument got;
    auto keep = [&](const OpenedDocument& d) { got = d; };

    source.openTextDocument("json", keep);
    EXPECT_EQ(got.outcome, DocumentOutcome::Cancelled);

    const QString good = dir.filePath("Casa Pérez.json");
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("{\"app\": \"Caudalix\"}");
    g.close();
    dialogs.answer = good;
    source.openTextDocument("json", keep);
    EXPECT_EQ(got.outcome, DocumentOutcome::Saved);
    EXPECT_EQ(got.name, "Casa Pérez.json");
    EXPECT_EQ(got.text, "{\"app\": \"Caudalix\"}");

    const QString bad = dir.filePath("latin1.json");
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("{\"nombre\": \"Pe\xf1"
            "a\"}");
    b.close();
    dialogs.answer = bad;
    source.openTextDocument("json", keep);
    EXPECT_EQ(got.outcome, DocumentOutcome::Failed);
}

TEST(MainWindow, TitleSizeAndMinimum)
{
    QTemporaryDir dir;
    RuntimeOptions options;
    options.settingsFile = dir.filePath("settings.ini");
    AppRuntime runtime(options);
    MainWindow& w = runtime.window();
    EXPECT_EQ(w.windowTitle(), "Calculadora Caudalix");
    EXPECT_EQ(w.size(), QSize(1280, 800));
    w.show();
    w.resize(800, 500);  // below the minimum: refused
    EXPECT_EQ(w.size().width(), 1024);
    EXPECT_EQ(w.size().height(), 640);
}

// An entry kept in a file of its own never reaches the settings file: rewriting a large
// recovery copy does not grow or rewrite the settings, an older copy left in the settings is
// read until the next write moves it, and removing the entry removes its file.
TEST(SettingsStore, AnEntryInAFileOfItsOwn)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("ajustes.ini");
    const QString own = dir.filePath("datos/recuperacion.json");
    {
        QtSettingsStore older(ini);
        older.set("caudalix_proyecto_v1", "copia antigua");
        older.set("cx_theme", "dark");
    }
    QtSettingsStore store(ini);
    store.keepInOwnFile("caudalix_proyecto_v1", own);
    EXPECT_EQ(store.get("caudalix_proyecto_v1"), "copia antigua");

    const std::string big(2 * 1024 * 1024, 'x');
    ASSERT_TRUE(store.set("caudalix_proyecto_v1", big));
    EXPECT_EQ(store.get("caudalix_proyecto_v1"), big);
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), static_cast<qint64>(big.size()));
    EXPECT_LT(QFileInfo(ini).size(), 1024);
    QSettings plain(ini, QSettings::IniFormat);
    EXPECT_FALSE(plain.contains("caudalix_proyecto_v1"));
    EXPECT_EQ(store.get("cx_theme"), "dark");

    ASSERT_TRUE(store.remove("caudalix_proyecto_v1"));
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_EQ(store.get("caudalix_proyecto_v1"), std::nullopt);
}

// Changes made during a hold are read back at once but reach the settings file together when the
// outermost hold ends; the changes of an entry kept in a file of its own are written at once.
TEST(SettingsStore, HeldChangesReachTheFileTogether)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("ajustes.ini");
    const QString own = dir.filePath("datos/recuperacion.json");
    const auto onDisk = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QtSettingsStore store(ini);
    store.keepInOwnFile("caudalix_proyecto_v1", own);
    ASSERT_TRUE(store.set("cx_pais", "cl"));
    const QString before = onDisk();
    ASSERT_TRUE(before.contains("cx_pais=cl"));
    {
        QtSettingsStore::Hold outer(store);
        EXPECT_TRUE(store.set("caudalix_mis_visitas", "3"));
        EXPECT_TRUE(store.remove("cx_pais"));
        {
            QtSettingsStore::Hold inner(store);
            EXPECT_TRUE(store.set("cx_es_admin", "0"));
            EXPECT_TRUE(store.set("caudalix_proyecto_v1", "copia"));
        }
        EXPECT_EQ(onDisk(), before);
        EXPECT_TRUE(QFileInfo::exists(own));
        EXPECT_EQ(store.get("caudalix_mis_visitas"), "3");
        EXPECT_EQ(store.get("cx_es_admin"), "0");
        EXPECT_EQ(store.get("cx_pais"), std::nullopt);
    }
    const QString after = onDisk();
    EXPECT_TRUE(after.contains("caudalix_mis_visitas=3"));
    EXPECT_TRUE(after.contains("cx_es_admin=0"));
    EXPECT_FALSE(after.contains("cx_pais"));
    EXPECT_FALSE(after.contains("copia"));
}

// Held changes that cannot reach the settings file (here a folder stands where the file should)
// are logged when the hold ends, not lost in silence.
TEST(SettingsStore, AHeldWriteThatFailsIsLogged)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("ajustes.ini");
    ASSERT_TRUE(QDir().mkpath(ini));
    static QStringList avisos;
    avisos.clear();
    const QtMessageHandler anterior =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtWarningMsg && msg.startsWith("No se pudo escribir el archivo de configuración"))
                avisos << msg;
        });
    {
        QtSettingsStore store(ini);
        QtSettingsStore::Hold hold(store);
        EXPECT_TRUE(store.set("caudalix_mis_visitas", "3"));  // held: written at the end
        EXPECT_TRUE(avisos.isEmpty());
    }
    qInstallMessageHandler(anterior);
    EXPECT_EQ(avisos.size(), 1);
}

// Entries under a key prefix each get a file named by the key in their folder: listed with the
// settings' own keys, measured without being read, removed with their file; a key that could not
// name a file stays in the settings file.
TEST(SettingsStore, EntriesOfAPrefixInAFolder)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("ajustes.ini");
    const QString carpeta = dir.filePath("checklist");
    QtSettingsStore store(ini);
    store.keepPrefixInOwnFolder("cx_chk_", carpeta);
    const std::string pdf(3 * 1024 * 1024, 'A');
    ASSERT_TRUE(store.set("cx_chk_casa_pdf_cdv", pdf));
    ASSERT_TRUE(store.set("cx_chk_casa", "{}"));
    ASSERT_TRUE(store.set("cx_chk_../fuera", "x"));
    ASSERT_TRUE(store.set("cx_theme", "dark"));
    EXPECT_TRUE(QFileInfo::exists(carpeta + "/cx_chk_casa_pdf_cdv"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("fuera")));
    EXPECT_LT(QFileInfo(ini).size(), 1024);
    EXPECT_EQ(store.get("cx_chk_casa_pdf_cdv"), pdf);
    EXPECT_EQ(store.valueSize("cx_chk_casa_pdf_cdv"), pdf.size());

    auto claves = store.keysWithPrefix("cx_chk_");
    std::sort(claves.begin(), claves.end());
    EXPECT_EQ(claves, (std::vector<std::string>{"cx_chk_.._fuera", "cx_chk_casa", "cx_chk_casa_pdf_cdv"}));
    EXPECT_EQ(store.keysWithPrefix("cx_chk_casa_pdf_"), std::vector<std::string>{"cx_chk_casa_pdf_cdv"});

    ASSERT_TRUE(store.remove("cx_chk_casa_pdf_cdv"));
    EXPECT_FALSE(QFileInfo::exists(carpeta + "/cx_chk_casa_pdf_cdv"));
    EXPECT_EQ(store.get("cx_chk_casa_pdf_cdv"), std::nullopt);
}
