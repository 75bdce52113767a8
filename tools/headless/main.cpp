// caudalix-headless: runs the real calculator without a screen.
//   caudalix-headless eval SCRIPT.json [--settings FILE]
//   caudalix-headless shot --out FILE.png [--screen ID] [--module KEY] [--theme light|dark]
//                          [--size WxH] [--script SCRIPT.json] [--after SCRIPT.json] [--settings FILE]
//                          [--collapsed] [--tour N]
//                          [--print KEY | --print-preview KEY]
//                          [--editar PROJECT-ID | --editar nuevo]   (with --screen proyectos)
//                          [--pestana NAME]   (with --screen proyectos: "Calendario", "Gantt", "Curva S", "Equipo", …)
//                          [--informe todos|PROJECT-ID [--empresa]]   (with --screen proyectos: the report's
//                          preview of the portfolio or of one project, and its company dialog)
//   caudalix-headless report PROJECT.json --out FILE [--format pdf|html|doc|eett|xls|dxf] [--diagram ID]
//                          [--modules KEY,KEY] [--settings FILE]
//     opens a project file, computes every module and writes its calculation report (the format
//     given, else the one of the file's extension).
//   caudalix-headless dxf DIAGRAM-ID --out FILE.dxf   the drawing of an overlay (diag-bomba, …) as DXF
//   caudalix-headless sesion [--settings FILE] [--script SCRIPT.json] [--recuperar] [--enviar]
//                            [--out FILE.png [--size WxH]] [--esperar]
//     the whole window as the program starts it: prints what the shell offered at start (the
//     recovery and the error banner), then "Recuperar" and "Enviar reporte" when asked, the
//     script's steps, and the project's snapshot. --esperar keeps it running afterwards (until
//     it is killed).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>

#include "app/app_runtime.h"
#include "app/main_window.h"
#include "calculator/core/project_file.h"
#include "calculator/core/registry.h"
#include "calculator/modules/diagramas.h"
#include "calculator/modules/tools/exportar_excel.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/tools/word_exportar.h"
#include "calculator/reports/html.h"
#include "calculator/ui/report/documento_qt.h"
#include "common/format.h"
#include "common/ui/theme.h"
#include "host/app_context.h"
#include "host/error_capture.h"
#include "organizer/informe.h"
#include "organizer/ui/informe_vista.h"
#include "organizer/ui/proyectos_screen.h"
#include "script.h"
#include "shell/module_registry.h"
#include "shell/safety_nets.h"
#include "standards/ui/normas_screen.h"

namespace {

int usage()
{
    std::fprintf(stderr,
        "uso: caudalix-headless eval GUION.json [--settings ARCHIVO]\n"
        "     caudalix-headless shot --out ARCHIVO.png [--screen ID] [--module CLAVE] [--theme light|dark]\n"
        "                            [--size AxB] [--script GUION.json] [--after GUION.json] [--settings ARCHIVO]\n"
        "                            [--print CLAVE | --print-preview CLAVE]\n"
        "                            [--buscar TEXTO] [--ver-norma ID]   (con --screen normas)\n"
        "                            [--editar ID-PROYECTO | --editar nuevo]   (con --screen proyectos)\n"
        "                            [--pestana NOMBRE]   (con --screen proyectos: Calendario, Gantt, \"Curva S\", "
        "Equipo…)\n"
        "                            [--informe todos|ID-PROYECTO [--empresa]]   (con --screen proyectos)\n"
        "                            [--tour N]   (el tour de bienvenida abierto en su tarjeta N, de 1 a 5)\n"
        "     caudalix-headless report PROYECTO.json --out ARCHIVO [--format pdf|html|doc|eett|xls|dxf]\n"
        "                            [--diagram ID-DIAGRAMA]\n"
        "                            [--modules CLAVE,CLAVE] [--settings ARCHIVO]\n"
        "     caudalix-headless dxf ID-DIAGRAMA --out ARCHIVO.dxf\n"
        "     caudalix-headless sesion [--settings ARCHIVO] [--script GUION.json] [--recuperar] [--enviar]\n"
        "                            [--out ARCHIVO.png [--size AxB]] [--esperar]\n");
    return 2;
}

QString argValue(const QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// `report`: the project file opened as "📂 Cargar" opens it, every module computed in the order
// they read each other, then the document of the modules asked for (or an overlay's drawing).
int writeReport(cx::Calculadora& calc, const QStringList& args)
{
    // The documents' typefaces, as the window registers them for its own texts.
    cx::ui::registerFonts();
    const QString projectPath = args[2];
    const QString out = argValue(args, "--out");
    QString format = argValue(args, "--format");
    if (format.isEmpty())
        format = QFileInfo(out).suffix().toLower();
    const QStringList formats = {"pdf", "html", "doc", "eett", "xls", "dxf"};
    if (!formats.contains(format)) {
        std::fprintf(stderr, "Formato desconocido \"%s\": use --format %s\n", format.toUtf8().constData(),
            formats.join('|').toUtf8().constData());
        return 2;
    }
    const QString diagram = argValue(args, "--diagram");
    if (format == "dxf" && diagram.isEmpty()) {
        std::fprintf(stderr, "El formato dxf necesita --diagram ID (diag-bomba, diag-estanque, …)\n");
        return 2;
    }
    QFile f(projectPath);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "No se pudo leer el proyecto %s\n", projectPath.toUtf8().constData());
        return 1;
    }
    const std::string name = QFileInfo(projectPath).fileName().toStdString();
    if (!cx::loadProjectText(calc, f.readAll().toStdString(), name)) {
        std::fprintf(stderr, "El proyecto no se pudo abrir: %s\n", calc.toastText().c_str());
        return 1;
    }
    for (const cx::ModuleDecl& m : calc.modules())
        if (m.available && m.calcular)
            calc.run(m.key, "calcular");

    std::string clave = cx::report::CLAVE_TODO;
    cx::report::Exclusion excluidas;
    if (const QString modules = argValue(args, "--modules"); !modules.isEmpty()) {
        std::set<std::string> pedidos;
        for (const QString& k : modules.split(',', Qt::SkipEmptyParts))
            pedidos.insert(k.trimmed().toStdString());
        for (const std::string& k : pedidos) {
            const bool conocido = std::any_of(cx::report::CX_MOD_ORDER().begin(), cx::report::CX_MOD_ORDER().end(),
                [&](const cx::report::ModuloInforme& m) { return k == m.clave; });
            if (!conocido) {
                std::fprintf(stderr, "Módulo desconocido en --modules: %s\n", k.c_str());
                return 2;
            }
        }
        if (pedidos.size() == 1)
            clave = *pedidos.begin();
        else
            for (const cx::report::ModuloInforme& m : cx::report::CX_MOD_ORDER())
                if (!pedidos.contains(m.clave))
                    excluidas.insert(m.clave);
    }
    QByteArray bytes;
    if (format == "dxf") {
        const auto archivo = cx::diagramas::archivoDxf(calc, diagram.toStdString());
        if (!archivo) {
            std::fprintf(stderr, "%s\n", archivo.error().c_str());
            return 2;
        }
        bytes = QByteArray::fromStdString(archivo.value());
    } else if (format == "xls") {
        bytes = QByteArray::fromStdString(cx::reporte::armarExcel(calc, clave, excluidas).bytes);
    } else if (format == "doc") {
        bytes = QByteArray::fromStdString(cx::reporte::documentoWord(calc, clave, excluidas));
    } else if (format == "eett") {
        bytes = QByteArray::fromStdString(cx::reporte::documentoEETT(calc));
    } else {
        const cx::report::Documento d = cx::report::armarDocumento(calc, cx::report::Target::Print, clave, excluidas);
        const std::string html = cx::report::htmlDocumento(d);
        if (format == "pdf") {
            auto doc = cx::ui::documentoQt(html, cx::report::Target::Print, d.emisor);
            bytes = cx::ui::pdfDe(*doc, cx::report::Target::Print);
        } else {
            bytes = QByteArray::fromStdString(html);
        }
    }
    if (!writeWhole(out, bytes)) {
        std::fprintf(stderr, "No se pudo escribir %s\n", out.toUtf8().constData());
        return 1;
    }
    return 0;
}

// `dxf`: an overlay's drawing as the "📐 DXF" button converts it.
int writeDxf(const cx::Calculadora& calc, const QStringList& args)
{
    const auto archivo = cx::diagramas::archivoDxf(calc, args[2].toStdString());
    if (!archivo) {
        std::fprintf(stderr, "%s\n", archivo.error().c_str());
        return 2;
    }
    if (!writeWhole(argValue(args, "--out"), QByteArray::fromStdString(archivo.value()))) {
        std::fprintf(stderr, "No se pudo escribir %s\n", argValue(args, "--out").toUtf8().constData());
        return 1;
    }
    return 0;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// `sesion`: the window as the program starts it, its two banners, then the user's work.
int runSession(cx::AppRuntime& runtime, const cx::headless::Script& script, const QStringList& args)
{
    cx::MainWindow& window = runtime.window();
    window.resize(cx::AppConfig::width, cx::AppConfig::height);
    window.show();
    settle(100);
    cx::shell::SafetyNets& nets = *runtime.safetyNets();
    const cx::shell::OfertaRecuperacion oferta = nets.autoguardado().oferta();
    const cx::shell::ReporteErrores& reportes = nets.reportes();
    cx::Json out = cx::Json::object();
    out["oferta"] = {{"visible", oferta.visible}, {"nombre", oferta.nombre}, {"edad", oferta.edad}};
    out["error"] = {{"visible", reportes.estado() != cx::shell::ReporteErrores::Estado::Oculto},
        {"mensaje", reportes.registro().mensaje}, {"origen", reportes.registro().origen}};
    if (args.contains("--recuperar")) {
        bool listo = false, aplicado = false;
        nets.autoguardado().recuperar([&](bool ok) {
            listo = true;
            aplicado = ok;
        });
        for (int i = 0; i < 50 && !listo; ++i)
            settle(100);
        out["recuperado"] = aplicado;
    }
    std::string error;
    if (!cx::headless::runSteps(runtime.calc(), script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // "Enviar reporte" pressed on the error banner, and the window as it then looks.
    if (args.contains("--enviar")) {
        nets.reportes().enviar();
        for (int i = 0; i < 100 && nets.reportes().estado() == cx::shell::ReporteErrores::Estado::Enviando; ++i)
            settle(100);
        out["envio"] = nets.reportes().texto();
    }
    if (const QString png = argValue(args, "--out"); !png.isEmpty()) {
        if (const QString size = argValue(args, "--size"); size.split('x').size() == 2)
            window.resize(size.split('x')[0].toInt(), size.split('x')[1].toInt());
        settle(300);
        if (!window.grab().save(png, "PNG")) {
            std::fprintf(stderr, "No se pudo escribir %s\n", png.toUtf8().constData());
            return 1;
        }
    }
    out["snapshot"] = cx::buildSnapshot(runtime.calc());
    out["copia"] = nets.autosavePath().toStdString();
    std::printf("%s\n", out.dump().c_str());
    std::fflush(stdout);
    if (args.contains("--esperar"))
        return QApplication::exec();
    // Hidden test switch: a fault once the work is in the copy, for the crash handler.
    if (args.contains("--fallar")) {
        for (int i = 0; i < 100 && !QFile::exists(nets.autosavePath()); ++i)
            settle(100);
        std::raise(SIGSEGV);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    cx::GuardedApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return usage();
    const QString command = args[1];

    QTemporaryDir tmp;
    QString settingsFile = argValue(args, "--settings");
    if (settingsFile.isEmpty())
        settingsFile = QDir(tmp.path()).filePath("settings.ini");

    QString scriptPath;
    if (command == "eval") {
        if (args.size() < 3)
            return usage();
        scriptPath = args[2];
    } else if (command == "report") {
        if (args.size() < 3 || argValue(args, "--out").isEmpty())
            return usage();
    } else if (command == "dxf") {
        if (args.size() < 3 || argValue(args, "--out").isEmpty())
            return usage();
    } else if (command == "shot") {
        scriptPath = argValue(args, "--script");
        if (argValue(args, "--out").isEmpty())
            return usage();
    } else if (command == "sesion") {
        scriptPath = argValue(args, "--script");
    } else {
        return usage();
    }

    cx::headless::Script script;
    if (!scriptPath.isEmpty()) {
        QFile f(scriptPath);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "No se pudo leer el guion %s\n", scriptPath.toUtf8().constData());
            return 2;
        }
        std::string error;
        if (!cx::headless::parseScript(f.readAll().toStdString(), script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    // Country options live in the settings, as the country bar stores them.
    {
        cx::QtSettingsStore pre(settingsFile);
        for (const auto& [key, value] : script.settings)
            pre.set(key, value);
        if (const QString theme = argValue(args, "--theme"); !theme.isEmpty())
            pre.set("cx_theme", theme == "dark" ? "dark" : "light");
    }
    cx::RuntimeOptions options;
    options.settingsFile = settingsFile;
    // The welcome tour only when a picture asks for it (--tour), never over other pictures.
    options.welcomeTour = false;
    cx::AppRuntime runtime(options);
    cx::Calculadora& calc = runtime.calc();

    if (command == "sesion")
        return runSession(runtime, script, args);

    std::string error;
    if (!cx::headless::runSteps(calc, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    if (command == "report")
        return writeReport(calc, args);
    if (command == "dxf")
        return writeDxf(calc, args);
    if (command == "eval") {
        std::printf("%s\n", cx::headless::report(calc).dump(2).c_str());
        return 0;
    }

    // shot
    int w = cx::AppConfig::width, h = cx::AppConfig::height;
    if (const QString size = argValue(args, "--size"); !size.isEmpty()) {
        const QStringList wh = size.split('x');
        if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0) {
            std::fprintf(stderr, "Tamaño inválido: %s (use AxB, por ejemplo 1280x800)\n", size.toUtf8().constData());
            return 2;
        }
        w = wh[0].toInt();
        h = wh[1].toInt();
    }
    cx::MainWindow& window = runtime.window();
    cx::shell::ShellWindow* shell = window.shell();
    if (const QString screen = argValue(args, "--screen"); !screen.isEmpty()) {
        bool known = false;
        for (const char* id : cx::shell::SCREENS)
            known = known || screen == id;
        if (!known) {
            std::fprintf(stderr, "Pantalla desconocida: %s\n", screen.toUtf8().constData());
            return 2;
        }
        shell->showScreen(screen.toStdString());
    }
    if (const QString module = argValue(args, "--module"); !module.isEmpty()) {
        const cx::ModuleInfo* info = cx::findModule(module.toStdString());
        if (!info) {
            std::fprintf(stderr, "Módulo desconocido: %s\n", module.toUtf8().constData());
            return 2;
        }
        shell->openModule(info->key, info->category);
    }
    // Steps once the screen or panel is shown (its entry work done): a sub-tab, a filter.
    if (const QString after = argValue(args, "--after"); !after.isEmpty()) {
        QFile f(after);
        cx::headless::Script then;
        std::string failure;
        if (!f.open(QIODevice::ReadOnly) || !cx::headless::parseScript(f.readAll().toStdString(), then, failure)
            || !cx::headless::runSteps(calc, then, failure)) {
            std::fprintf(stderr, "%s\n", failure.empty() ? "No se pudo leer el guion --after" : failure.c_str());
            return 2;
        }
    }
    if (args.contains("--collapsed") != shell->sidebarCollapsed())
        shell->toggleSidebar();
    window.resize(w, h);
    window.show();
    // A document in the print overlay, as a module's "📄 PDF" or the viewer's "🖨️ Imprimir" shows it.
    if (const QString k = argValue(args, "--print"); !k.isEmpty()) {
        settle(50);
        cx::reporte::exportModulePDF(calc, k.toStdString());
    }
    if (const QString k = argValue(args, "--print-preview"); !k.isEmpty()) {
        settle(50);
        cx::reporte::imprimirPrevia(calc, k.toStdString());
    }
    // The standards library: a search typed, a standard opened in the viewer.
    if (auto* normas = window.findChild<cx::normas::NormasScreen*>()) {
        settle(50);
        if (args.contains("--buscar"))
            normas->setBusqueda(argValue(args, "--buscar"));
        if (const QString id = argValue(args, "--ver-norma"); !id.isEmpty()) {
            const auto lista = normas->biblioteca().cargar();
            for (const cx::normas::Norma& n : lista.ok() ? lista.value() : std::vector<cx::normas::Norma>{})
                if (n.id == id.toStdString())
                    normas->ver(n);
        }
    }
    // The organizer: a tab other than the board.
    if (const QString nombre = argValue(args, "--pestana"); !nombre.isEmpty()) {
        settle(50);
        auto* proyectos = window.findChild<cx::organizer::ProyectosScreen*>();
        if (!proyectos || !proyectos->abrirPestana(nombre)) {
            std::fprintf(stderr, "Pestaña desconocida: %s\n", nombre.toUtf8().constData());
            return 2;
        }
    }
    // The organizer: the editor on a project of the list, or on a new one.
    if (const QString id = argValue(args, "--editar"); !id.isEmpty()) {
        settle(50);
        if (auto* proyectos = window.findChild<cx::organizer::ProyectosScreen*>()) {
            if (id == "nuevo")
                proyectos->nuevoProyecto();
            else
                proyectos->editar(id.toStdString());
        }
    }
    // The organizer: the projects report's preview, and its company dialog over it.
    if (const QString cual = argValue(args, "--informe"); !cual.isEmpty()) {
        settle(50);
        auto* proyectos = window.findChild<cx::organizer::ProyectosScreen*>();
        if (!proyectos || !proyectos->sesion()) {
            std::fprintf(stderr, "--informe necesita --screen proyectos\n");
            return 2;
        }
        const cx::organizer::Lista& lista = proyectos->sesion()->lista();
        if (cual == "todos") {
            proyectos->abrirInforme(lista, cx::organizer::TITULO_GENERAL);
        } else {
            for (const cx::organizer::Proyecto& p : lista)
                if (cx::organizer::idDe(p) == cual.toStdString())
                    proyectos->abrirInforme({p}, cx::organizer::texto(p, "nombre"));
        }
        if (!proyectos->informe()) {
            std::fprintf(stderr, "Proyecto desconocido: %s\n", cual.toUtf8().constData());
            return 2;
        }
        if (args.contains("--empresa"))
            proyectos->informe()->abrirEmpresa();
    }
    if (args.contains("--tour")) {
        bool ok = false;
        const int card = argValue(args, "--tour").toInt(&ok);
        if (!ok || card < 1 || card > static_cast<int>(cx::shell::TOUR.size())) {
            std::fprintf(stderr, "Tarjeta del tour inválida (de 1 a %zu)\n", cx::shell::TOUR.size());
            return 2;
        }
        shell->openTour(card - 1);
    }
    // Long enough for the start-up work that is deferred (the recovery offer comes at 800 ms).
    settle(900);
    const QString out = argValue(args, "--out");
    if (!window.grab().save(out, "PNG")) {
        std::fprintf(stderr, "No se pudo escribir %s\n", out.toUtf8().constData());
        return 1;
    }
    return 0;
}
