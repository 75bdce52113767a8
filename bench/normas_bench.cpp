// The standards library at the size of a large office: N standards (500 by default) of about
// 100 KB of text each, made as PDFs on the fly. Times, in one run:
//  - extraction of their text through the program's PDF library against pdftotext (pages/s);
//  - every keystroke of queries typed letter by letter and erased again, against one frame
//    (16 ms), and whole queries searched from nothing;
//  - the same queries through pdfgrep over the same PDFs.
// Usage: normas_bench [N] [KB of text per standard] [folder to keep the PDFs in] [tecleo]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

#include <time.h>

#include "standards/biblioteca.h"
#include "standards/busqueda.h"
#include "standards/ui/extractor_pdf.h"
#include "standards/ui/pdf_texto.h"

using namespace cx::normas;

namespace {

const char* PALABRAS[] = {"el", "la", "de", "los", "las", "del", "en", "y", "por", "para", "con", "se", "que",
    "instalación", "domiciliaria", "agua", "potable", "alcantarillado", "cañería", "diámetro", "nominal", "presión",
    "mínima", "máxima", "velocidad", "caudal", "gasto", "probable", "artefacto", "sanitario", "medidor", "arranque",
    "red", "interior", "pérdida", "carga", "singular", "estanque", "bomba", "impulsión", "succión", "colector",
    "cámara", "inspección", "pendiente", "ventilación", "descarga", "unidades", "equivalencia", "hidráulica", "cálculo",
    "diseño", "verificación", "ensayo", "hermeticidad", "prueba", "material", "cobre", "PVC", "HDPE", "según", "tabla",
    "artículo", "inciso", "anexo", "mm", "m/s", "l/s", "m.c.a.", "kPa", "NCh", "2485", "1105", "691", "D.S.", "MOP",
    "50", "rociadores", "gabinete", "incendio", "red húmeda", "red seca", "densidad", "área"};

std::string parrafo(std::mt19937& rng, std::size_t caracteres)
{
    std::string p;
    while (p.size() < caracteres) {
        if (rng() % 40 == 0)
            p += "la pérdida de carga ";
        p += PALABRAS[rng() % std::size(PALABRAS)];
        p += rng() % 11 == 0 ? ". " : rng() % 7 == 0 ? ", " : " ";
    }
    return p;
}

// A PDF as office programs write them: one text run per line (Helvetica, WinAnsi encoding, so
// the Spanish letters are single bytes), A4, 8 points on 9.6-point lines.
std::string pdfDeLineas(const std::vector<std::string>& parrafos)
{
    const QString todo = QString::fromStdString([&] {
        std::string t;
        for (const auto& p : parrafos)
            t += p + "\n";
        return t;
    }());
    std::vector<std::string> lineas;
    for (const QString& p : todo.split('\n', Qt::SkipEmptyParts)) {
        QString linea;
        for (const QString& w : p.split(' ', Qt::SkipEmptyParts)) {
            if (linea.size() + w.size() + 1 > 118) {
                lineas.push_back(linea.toLatin1().toStdString());
                linea.clear();
            }
            linea += (linea.isEmpty() ? "" : " ") + w;
        }
        if (!linea.isEmpty())
            lineas.push_back(linea.toLatin1().toStdString());
    }
    const std::size_t porPagina = 80;
    const std::size_t paginas = std::max<std::size_t>(1, (lineas.size() + porPagina - 1) / porPagina);
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    auto objeto = [&](const std::string& cuerpo) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + cuerpo + "\nendobj\n";
    };
    std::string kids;
    for (std::size_t i = 0; i < paginas; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    objeto("<< /Type /Catalog /Pages 2 0 R >>");
    objeto("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(paginas) + " >>");
    objeto("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (std::size_t i = 0; i < paginas; ++i) {
        objeto("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents "
            + std::to_string(5 + 2 * i) + " 0 R >>");
        std::string c = "BT /F1 8 Tf 9.6 TL 50 800 Td\n";
        for (std::size_t k = i * porPagina; k < std::min(lineas.size(), (i + 1) * porPagina); ++k) {
            c += "(";
            for (const char ch : lineas[k]) {
                if (ch == '(' || ch == ')' || ch == '\\')
                    c += '\\';
                c += ch;
            }
            c += ") Tj T*\n";
        }
        c += "ET";
        objeto("<< /Length " + std::to_string(c.size()) + " >>\nstream\n" + c + "\nendstream");
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t o : offsets) {
        char linea[32];
        std::snprintf(linea, sizeof linea, "%010zu 00000 n \n", o);
        pdf += linea;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

struct Extraccion {
    double sPrograma = 0, sPoppler = 0;
    long paginas = 0;
};

// Both extractors over the same files, one after the other.
Extraccion medirExtraccion(const std::vector<QString>& rutas, std::vector<Norma>* normas, bool conPoppler = true)
{
    Extraccion e;
    ExtractorPdf extractor;
    QElapsedTimer t;
    t.start();
    for (std::size_t d = 0; d < rutas.size(); ++d) {
        QFile f(rutas[d]);
        f.open(QIODevice::ReadOnly);
        const QByteArray pdf = f.readAll();
        const TextoExtraido x = extraerTexto(extractor, std::string_view(pdf.constData(), pdf.size()));
        e.paginas += x.paginas;
        if (normas) {
            Norma norma;
            norma.id = "n" + std::to_string(d);
            norma.titulo = "Norma de ensayo " + std::to_string(d + 1);
            norma.numero = "NE " + std::to_string(d + 1);
            norma.categoria = "General";
            norma.texto = x.texto;
            normas->push_back(std::move(norma));
        }
    }
    e.sPrograma = static_cast<double>(t.nsecsElapsed()) / 1e9;
    if (!conPoppler)
        return e;
    t.restart();
    for (const QString& r : rutas) {
        QProcess p;
        p.start("pdftotext", {"-enc", "UTF-8", r, "-"});
        p.waitForFinished(-1);
        p.readAllStandardOutput();
    }
    e.sPoppler = static_cast<double>(t.nsecsElapsed()) / 1e9;
    return e;
}

void informar(const char* que, const Extraccion& e)
{
    std::printf("extracción (%s): %ld páginas, programa %.1f s (%.0f páginas/s), pdftotext %.1f s (%.0f páginas/s), "
                "%.2f×\n",
        que, e.paginas, e.sPrograma, e.paginas / e.sPrograma, e.sPoppler, e.paginas / e.sPoppler,
        e.sPoppler / e.sPrograma);
}

// The time this thread spent on the processor: on a machine busy with other work the wall
// clock counts the waits for a core too, which a user on a quiet desktop does not see.
double msCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double segundos(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

struct Tiempos {
    std::vector<double> ms;
    double mediana()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double p95()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
    double maximo() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 500;
    const int kb = argc > 2 ? std::atoi(argv[2]) : 100;
    QTemporaryDir temporal;
    const QString carpeta = argc > 3 && argv[3][0] ? QString(argv[3]) : temporal.path();
    QDir().mkpath(carpeta);

    // 1. The library, written as office programs write PDFs (a text run per line).
    std::mt19937 rng(2485);
    QElapsedTimer t;
    t.start();
    std::vector<QString> rutas;
    for (int d = 0; d < n; ++d) {
        std::vector<std::string> parrafos = {"Norma de ensayo " + std::to_string(d + 1)};
        std::size_t total = 0;
        while (total < static_cast<std::size_t>(kb) * 1024) {
            parrafos.push_back(parrafo(rng, 700));
            total += parrafos.back().size();
        }
        // A phrase that exists in one standard only, at its end.
        if (d == n / 2)
            parrafos.push_back("el sifón invertido de la quebrada");
        const QString ruta = QDir(carpeta).filePath(QString("norma-%1.pdf").arg(d, 4, 10, QChar('0')));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        const std::string bytes = pdfDeLineas(parrafos);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        rutas.push_back(ruta);
    }
    std::printf("biblioteca: %d PDF generados en %.1f s\n", n, segundos(t));

    // 2. Extraction: the program's PDF library against pdftotext, over the same files.
    // "tecleo" as the fourth argument: only the program's extraction and the typing.
    const bool soloTecleo = argc > 4 && std::string(argv[4]) == "tecleo";
    std::vector<Norma> normas;
    const Extraccion lineas = medirExtraccion(rutas, &normas, !soloTecleo);
    std::size_t bytesTexto = 0;
    for (const Norma& x : normas)
        bytesTexto += x.texto.size();
    std::printf("texto: %.1f MB\n", static_cast<double>(bytesTexto) / 1e6);
    if (!soloTecleo)
        informar("un texto por línea", lineas);
    // The program's own PDF writer places every glyph on its own (the hardest case for a reader):
    // a few of those too.
    QTemporaryDir otros;
    std::vector<QString> rutasQt;
    for (int d = 0; d < std::min(n, 10); ++d) {
        std::vector<PaginaPdf> paginas;
        for (int k = 0; k < 10; ++k)
            paginas.push_back({"", {parrafo(rng, 900), parrafo(rng, 900), parrafo(rng, 900), parrafo(rng, 900)}});
        const QString ruta = otros.filePath(QString("qt-%1.pdf").arg(d));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        const std::string bytes = pdfDeTexto("Norma", paginas, 8);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        rutasQt.push_back(ruta);
    }
    if (!soloTecleo)
        informar("un texto por carácter", medirExtraccion(rutasQt, nullptr));

    // 3. The index, once per catalog load.
    t.restart();
    IndiceNormas indice(std::move(normas));
    std::printf("índice: %.0f ms\n", segundos(t) * 1000);

    // 4. Typing: every keystroke, then the backspace down to one letter.
    const char* consultas[] = {"perdida de carga", "nch2485", "camaras de inspeccion", "presion minima de 14",
        "sifon invertido", "quebrada que no existe"};
    Tiempos teclas, tecladoCpu;
    std::string peor;
    double msPeor = 0;
    for (const char* q : consultas) {
        indice.olvidarConsultas();
        const std::string s = q;
        std::vector<std::string> pasos;
        for (std::size_t k = 1; k <= s.size(); ++k)
            pasos.push_back(s.substr(0, k));
        for (std::size_t k = s.size(); k-- > 1;)
            pasos.push_back(s.substr(0, k));
        for (const std::string& p : pasos) {
            t.restart();
            const double cpu0 = msCpu();
            const auto r = indice.buscar(p);
            teclas.ms.push_back(segundos(t) * 1000);
            tecladoCpu.ms.push_back(msCpu() - cpu0);
            if (std::getenv("NORMAS_BENCH_PASOS"))
                std::printf("  %-24s %6.2f ms procesador, %zu resultados\n", p.c_str(), tecladoCpu.ms.back(), r.size());
            if (teclas.ms.back() > msPeor) {
                msPeor = teclas.ms.back();
                peor = p;
            }
            (void)r;
        }
    }
    std::printf("tecleo: %zu pulsaciones, mediana %.2f ms, p95 %.2f ms, máximo %.2f ms en \"%s\" (un cuadro: 16 ms)\n",
        teclas.ms.size(), teclas.mediana(), teclas.p95(), teclas.maximo(), peor.c_str());
    std::printf("tecleo, tiempo de procesador: mediana %.2f ms, p95 %.2f ms, máximo %.2f ms\n", tecladoCpu.mediana(),
        tecladoCpu.p95(), tecladoCpu.maximo());

    if (soloTecleo)
        return 0;
    // 5. Whole queries from nothing, against pdfgrep over the same PDFs.
    for (const char* q : {"perdida de carga", "sifon invertido", "quebrada que no existe"}) {
        Tiempos frio;
        std::size_t hallados = 0;
        for (int k = 0; k < 5; ++k) {
            indice.olvidarConsultas();
            t.restart();
            hallados = indice.buscar(q).size();
            frio.ms.push_back(segundos(t) * 1000);
        }
        t.restart();
        QProcess pdfgrep;
        // pdfgrep knows no accents: it gets the words as the PDFs write them.
        const QString palabras = QString(q) == "perdida de carga" ? "pérdida de carga"
            : QString(q) == "sifon invertido"                     ? "sifón invertido"
                                                                  : QString(q);
        pdfgrep.start("pdfgrep", {"-r", "-i", "-c", palabras, carpeta});
        pdfgrep.waitForFinished(-1);
        const QList<QByteArray> lineas = pdfgrep.readAllStandardOutput().split('\n');
        const long conHits = std::count_if(
            lineas.begin(), lineas.end(), [](const QByteArray& l) { return !l.isEmpty() && !l.endsWith(":0"); });
        const double msGrep = segundos(t) * 1000;
        std::printf("\"%s\": programa %.2f ms (%zu normas), pdfgrep %.0f ms (%ld PDF), %.0f× más rápido\n", q,
            frio.mediana(), hallados, msGrep, conHits, msGrep / std::max(frio.mediana(), 1e-3));
    }
    return 0;
}
