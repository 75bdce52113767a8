// The diagnostic log of a real run keeps no secret: a settings value named as a key or password
// (the publication key an older version left in the settings among them) is hidden wherever a
// line would carry it, whether the calculator, Qt or a deferred task wrote it.
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "qt_wait.h"
#include "shell/safety_nets.h"
#include "src/app/app_runtime.h"

namespace cx {
namespace {

TEST(RuntimeLog, NoSecretFromTheSettingsReachesTheLog)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("ajustes.ini");
    {
        QtSettingsStore pre(ini);
        pre.set("cx_publish_secret", "pk_live_93jd8s7f");
        pre.set("cx_smtp_password", "Sur-2024!");
        pre.set("cx_theme", "dark");
    }
    RuntimeOptions options;
    options.settingsFile = ini;
    {
        AppRuntime runtime(options);
        runtime.calc().guard(
            "prueba", [] { throw std::runtime_error("la plataforma rechazó pk_live_93jd8s7f y Sur-2024!"); });
        qWarning("conexión con token=abc123def fallida");
        bool ran = false;
        runtime.scheduler().schedule(0, [&] {
            ran = true;
            runtime.calc().log("reintento con Sur-2024!");
        });
        ASSERT_TRUE(test::waitUntil([&] { return ran; }));
    }
    QFile log(dir.filePath("ajustes.ini.datos/caudalix.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    for (const char* secreto : {"pk_live_93jd8s7f", "Sur-2024!", "abc123def"})
        EXPECT_FALSE(text.contains(secreto)) << secreto << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("la plataforma rechazó [oculto] y [oculto]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Qt (advertencia): conexión con token=[oculto] fallida")) << text.toStdString();
}

// Each capture hands its error to the banner with its origin: a failed deferred task, a failure
// the calculator caught.
TEST(RuntimeCapture, EachCaptureReachesTheBannerWithItsOrigin)
{
    struct Caso {
        const char* origen;
        std::function<void(AppRuntime&)> fallar;
    } casos[] = {
        {"promise", [](AppRuntime& r) { r.scheduler().schedule(0, [] { throw std::runtime_error("tarea rota"); }); }},
        {"calculadora",
            [](AppRuntime& r) { r.calc().guard("bomba: calcular", [] { throw std::runtime_error("tarea rota"); }); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.origen);
        QTemporaryDir dir;
        RuntimeOptions options;
        options.settingsFile = dir.filePath("ajustes.ini");
        AppRuntime runtime(options);
        runtime.window();
        const shell::ReporteErrores& reportes = runtime.safetyNets()->reportes();
        c.fallar(runtime);
        ASSERT_TRUE(test::waitUntil([&] { return reportes.estado() != shell::ReporteErrores::Estado::Oculto; }, 5000));
        EXPECT_EQ(reportes.registro().mensaje, "tarea rota");
        EXPECT_EQ(reportes.registro().origen, c.origen);
    }
}

}  // namespace
}  // namespace cx
