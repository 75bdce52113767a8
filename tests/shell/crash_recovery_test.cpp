// The program killed in the middle of unsaved work, then started again: the work is offered
// back and "Recuperar" brings the edit back. Runs the headless companion as a child process.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "common/json.h"

namespace {

constexpr const char* NOMBRE = "Edificio Los Aromos";

class CrashRecovery : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString settings, script;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = dir.filePath("ajustes.ini");
        script = dir.filePath("edicion.json");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString(R"({"steps": [{"set": {"globalProjectName": "%1"}}]})").arg(NOMBRE).toUtf8());
    }

    QString copia() const { return settings + ".datos/cx-autosave.json"; }

    bool copiaConLaEdicion() const
    {
        QFile f(copia());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(NOMBRE);
    }

    // Starts the first session with the edit and waits until its copy holds it.
    void editarHastaLaCopia(QProcess& p, const QStringList& extra)
    {
        p.start(CX_HEADLESS, QStringList{"sesion", "--settings", settings, "--script", script} + extra);
        ASSERT_TRUE(p.waitForStarted());
        for (int i = 0; i < 200 && !copiaConLaEdicion() && p.state() == QProcess::Running; ++i)
            QThread::msleep(100);
        ASSERT_TRUE(copiaConLaEdicion()) << p.readAllStandardError().toStdString();
    }

    cx::Json segundaSesion()
    {
        QProcess p;
        p.start(CX_HEADLESS, {"sesion", "--settings", settings, "--recuperar"});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const cx::Json out = cx::Json::parse(p.readAllStandardOutput().toStdString(), nullptr, false);
        EXPECT_TRUE(out.is_object());
        return out;
    }
};

TEST_F(CrashRecovery, KilledAfterTheAutosaveTheEditIsOfferedAndRecovered)
{
    QProcess first;
    editarHastaLaCopia(first, {"--esperar"});
    first.kill();  // SIGKILL: no handler, no closing
    ASSERT_TRUE(first.waitForFinished(10000));

    const cx::Json out = segundaSesion();
    EXPECT_EQ(out["oferta"]["visible"], true);
    EXPECT_EQ(out["oferta"]["nombre"], NOMBRE);
    EXPECT_EQ(out["oferta"]["edad"], "hace instantes");
    EXPECT_EQ(out["error"]["visible"], false);  // a SIGKILL leaves no crash record
    EXPECT_EQ(out["recuperado"], true);
    EXPECT_EQ(out["snapshot"]["proyecto"]["nombre"], NOMBRE);
}

// A fault: the crash handler leaves its record, the next start offers both the report and the work.
TEST_F(CrashRecovery, ASegfaultLeavesARecordTheNextStartReports)
{
    QProcess first;
    editarHastaLaCopia(first, {"--fallar"});
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);

    const cx::Json out = segundaSesion();
    EXPECT_EQ(out["error"]["visible"], true);
    EXPECT_EQ(out["error"]["mensaje"], "El programa se cerró inesperadamente (señal 11, SIGSEGV).");
    EXPECT_EQ(out["oferta"]["nombre"], NOMBRE);
    EXPECT_EQ(out["snapshot"]["proyecto"]["nombre"], NOMBRE);
}

}  // namespace
