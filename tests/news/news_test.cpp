// The news feed, version comparison, the update manifest and the installer signature check.
#include <gtest/gtest.h>

#include <string>

#include "firmas_prueba.h"
#include "memory_settings.h"
#include "news/feed.h"
#include "news/manifest.h"
#include "news/minisign.h"
#include "news/pantalla.h"

namespace cx::news {
namespace {

// Only the sign of compararVersiones is checked, so these cases fix the order and not the size of
// the result. The expectations show that versions are split at dots and compared piece by piece as
// numbers. A missing piece or one that is not a number counts as 0, so "1.0" equals "1.0.0" and
// "2.x" equals "2.0". "10" beats "9.99" because 10 > 9 in the first piece, which plain text order
// would get wrong.
TEST(Versiones, ComparedPieceByPiece)
{
    struct Caso {
        const char* a;
        const char* b;
        int signo;
    };
    const Caso casos[] = {
        {"1.10.0", "1.9.9", 1}, {"1.0", "1.0.0", 0}, {"2.x", "2.0", 0}, {"0.9", "1.0", -1}, {"1.0.1", "1.0", 1},
        {"", "0.0.0", 0}, {"10", "9.99", 1}, {"1.2.3-beta", "1.2.0", 0},  // "3-beta" is no number: counts as 0
    };
    for (const Caso& c : casos) {
        const int r = compararVersiones(c.a, c.b);
        // (r > 0) - (r < 0) turns any positive result into 1 and any negative result into -1, so
        // compararVersiones may return any magnitude.
        EXPECT_EQ((r > 0) - (r < 0), c.signo) << c.a << " vs " << c.b;
    }
}

// Valid entries sit beside values of the wrong kind: a number among the announcements, a number
// among the changes and an unknown roadmap state. The next test expects these to be dropped or
// labelled rather than to make the whole feed fail.
const char* FEED = R"({
  "latestVersion": "1.2.0", "downloadUrl": "https://descargas.example/caudalix", "fecha": "2026-12-01",
  "anuncios": [{"id": "a1", "tipo": "promo", "titulo": "T", "cuerpo": "C", "fecha": "2026-12-01"}, 7],
  "changelog": [{"version": "1.2.0", "fecha": "2026-12-01", "cambios": ["Uno", 3, "Dos"]}],
  "roadmap": [{"titulo": "R", "estado": "raro"}]
})";

TEST(Feed, ReadsTheListsAndRefusesWhatIsNoFeed)
{
    const auto f = leerFeed(std::string(FEED));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->latestVersion, "1.2.0");
    ASSERT_EQ(f->anuncios.size(), 1u);  // the number is no announcement
    // Non-string items in "cambios" are dropped and the strings keep their order, so ["Uno", 3,
    // "Dos"] leaves two entries.
    EXPECT_EQ(f->changelog.at(0).cambios, (std::vector<std::string>{"Uno", "Dos"}));
    // An unknown roadmap state such as "raro" gets the "Planeado" label, and an unknown
    // announcement type falls back to "Información".
    EXPECT_STREQ(etiquetaEstado(f->roadmap.at(0).estado).texto, "Planeado");
    EXPECT_STREQ(etiquetaAnuncio("otro").texto, "Información");

    // leerFeed needs "latestVersion" as a string. A feed without it, a feed with a number there, a
    // top-level array and text that is not JSON all give an empty result.
    EXPECT_FALSE(leerFeed(std::string(R"({"fecha": "2026-12-01"})")));
    EXPECT_FALSE(leerFeed(std::string(R"({"latestVersion": 2})")));
    EXPECT_FALSE(leerFeed(std::string("[1,2]")));
    EXPECT_FALSE(leerFeed(std::string("no es json")));
    // "latestVersion" on its own is enough; the three lists default to empty.
    const auto minimo = leerFeed(std::string(R"({"latestVersion": "1.0.0"})"));
    ASSERT_TRUE(minimo);
    EXPECT_TRUE(minimo->anuncios.empty() && minimo->changelog.empty() && minimo->roadmap.empty());
}

TEST(Feed, NewsUntilSeenAndAgainWhenSomethingNewArrives)
{
    // Each MemorySettings starts empty, so nothing has been seen when the test begins.
    test::MemorySettings settings;
    Feed f = *leerFeed(std::string(FEED));
    // hayNovedades is true while any announcement is unseen. It is also true while latestVersion
    // is newer than the running version and has not been seen yet.
    EXPECT_TRUE(hayNovedades(f, "1.4.1", settings));  // the announcement was never seen
    marcarVisto(f, settings);
    EXPECT_FALSE(hayNovedades(f, "1.4.1", settings));
    EXPECT_FALSE(hayNovedades(f, "1.0.0", settings));  // 1.2.0 is newer but was seen
    // The running 1.4.1 is newer than the feed's version, so only the unseen "a2" makes this true.
    f.anuncios.push_back({"a2", "info", "Otra", "", ""});
    EXPECT_TRUE(hayNovedades(f, "1.4.1", settings));
    f.anuncios.pop_back();
    // With "a2" removed, only the version differs from what was marked seen. 1.3.0 counts as news
    // against a running 1.0.0, but not against a running 1.3.0, because an equal version is not
    // newer.
    f.latestVersion = "1.3.0";
    EXPECT_TRUE(hayNovedades(f, "1.0.0", settings));   // a newer version not seen yet
    EXPECT_FALSE(hayNovedades(f, "1.3.0", settings));  // but not newer than the running one

    // A record under SEEN_KEY that cannot be read counts as nothing seen. Announcement "a1" is
    // then new again, even though latestVersion is not newer than the running version.
    settings.set(SEEN_KEY, "{roto");
    f.latestVersion = "1.0.0";
    EXPECT_TRUE(hayNovedades(f, "1.0.0", settings));  // an unreadable record: nothing seen
}

TEST(Feed, TheUpdatedNoticeOnlyAfterARise)
{
    // versionActualizada returns the running version only when it is greater than the one stored
    // under LAST_VERSION_KEY. With nothing stored it returns nothing.
    test::MemorySettings settings;
    EXPECT_FALSE(versionActualizada("1.0.0", settings));  // first run ever
    EXPECT_FALSE(versionActualizada("1.0.0", settings));  // same version
    EXPECT_EQ(versionActualizada("1.1.0", settings).value_or(""), "1.1.0");
    EXPECT_FALSE(versionActualizada("1.0.5", settings));  // going back says nothing
    // A downgrade still overwrites the stored version, so the next rise is measured from 1.0.5.
    EXPECT_EQ(settings.get(LAST_VERSION_KEY).value_or(""), "1.0.5");
}

TEST(Progreso, PercentWithAndWithoutATotal)
{
    // Fragments accumulate against the total given to iniciado and are rounded to the nearest
    // whole percent: 333/1000 = 33.3 gives 33, and 337/1000 = 33.7 gives 34. Going past the total
    // is capped at 100.
    Progreso p;
    p.iniciado(1000);
    EXPECT_EQ(p.fragmento(333), 33);
    EXPECT_EQ(p.fragmento(4), 34);  // 33.7 rounds up
    EXPECT_EQ(p.fragmento(5000), 100);
    EXPECT_EQ(p.terminado(), 100);

    Progreso sinTotal;
    // With a total of 0, each fragment reports 0 however many bytes arrive, and only terminado
    // reports 100.
    sinTotal.iniciado(0);
    EXPECT_EQ(sinTotal.fragmento(10'000), 0);
    EXPECT_EQ(sinTotal.fragmento(10'000), 0);
    EXPECT_EQ(sinTotal.terminado(), 100);
}

TEST(Manifiesto, OffersOnlyANewerVersionWithAnInstallerForThisSystem)
{
    const std::string m = R"({"version": "1.3.0", "notes": "Mejoras", "pub_date": "2026-12-10",
        "platforms": {"linux-x86_64": {"url": "https://x/caudalix-1.3.0", "signature": "firma"}}})";
    // The result is ok and holds an offer for a newer version; "notes" becomes notas. It is ok and
    // empty for a version that is not newer. It is an error when the platform or the manifest's
    // fields are missing.
    const auto r = leerManifiesto(m, "linux-x86_64", "1.2.0");
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.value());
    EXPECT_EQ(r.value()->version, "1.3.0");
    EXPECT_EQ(r.value()->url, "https://x/caudalix-1.3.0");
    EXPECT_EQ(r.value()->notas, "Mejoras");

    const auto igual = leerManifiesto(m, "linux-x86_64", "1.3.0");
    ASSERT_TRUE(igual.ok());
    EXPECT_FALSE(igual.value());  // the same version is no update
    // A missing platform is an error rather than an empty offer, even though 1.3.0 is newer than
    // 1.0.0.
    EXPECT_FALSE(leerManifiesto(m, "windows-x86_64", "1.0.0").ok());
    EXPECT_FALSE(leerManifiesto("{}", "linux-x86_64", "1.0.0").ok());
}

TEST(Firma, MinisignSignaturesVerifyAndTamperingIsCaught)
{
    // leerClavePublica accepts both the .pub text and its base64 form and gets the same key bytes
    // from each. keyIdTexto prints the key id as the .pub comment line shows it.
    const auto a = leerClavePublica(prueba::CLAVE_A);
    ASSERT_TRUE(a.ok()) << a.error();
    const auto aB64 = leerClavePublica(prueba::CLAVE_A_B64);
    ASSERT_TRUE(aB64.ok());
    EXPECT_EQ(keyIdTexto(a.value().keyId), "B062B8660ECCC5EA");
    EXPECT_EQ(aB64.value().clave, a.value().clave);

    EXPECT_TRUE(verificarFirma(prueba::DATOS, prueba::FIRMA_A, a.value()).ok());
    EXPECT_TRUE(verificarFirma(prueba::DATOS, prueba::FIRMA_A_ENTERA, a.value()).ok());

    // The two failures give different messages. Data differing by one byte is an invalid
    // signature. A signature whose key id is not the key's id is reported as signed with another
    // key.
    const auto otroArchivo = verificarFirma("hola instalador!\n", prueba::FIRMA_A, a.value());
    EXPECT_EQ(otroArchivo.error(), "La firma de la actualización no es válida.");
    const auto b = leerClavePublica(prueba::CLAVE_B);
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(verificarFirma(prueba::DATOS, prueba::FIRMA_A, b.value()).error(),
        "La actualización está firmada con otra clave.");

    // The trusted comment is signed too: changing it breaks the global signature.
    std::string comentario = prueba::FIRMA_A;
    // Only the trusted comment line changes while the data and its signature stay as they were, so
    // the failure shows that the global signature covers that line.
    comentario.replace(comentario.find("archivo de prueba"), 7, "ARCHIVO");
    EXPECT_FALSE(verificarFirma(prueba::DATOS, comentario, a.value()).ok());
    // A malformed signature text and text that is no key are both rejected as errors.
    EXPECT_FALSE(verificarFirma(prueba::DATOS, "untrusted comment: x\nbasura\n", a.value()).ok());
    EXPECT_FALSE(leerClavePublica("no es una clave").ok());
}

}  // namespace
}  // namespace cx::news

namespace cx::news {
namespace {

// tarjetaVersion builds the card from the feed, the running version, an optional updater offer, an
// optional install percent and a failure flag.
TEST(TarjetaVersion, WhatTheCardSaysInEachState)
{
    Feed feed;
    feed.latestVersion = "1.0.0";
    feed.downloadUrl = "https://descargas.example/caudalix";
    // The compiled-in feed names the running build: nothing newer.
    TarjetaVersion t = tarjetaVersion(feed, "1.4.1", std::nullopt, std::nullopt, false);
    EXPECT_FALSE(t.disponible);
    EXPECT_EQ(t.titulo, "Está al día");
    EXPECT_EQ(t.subtitulo, "Su versión: 1.4.1");
    EXPECT_EQ(t.accion, TarjetaVersion::Accion::Ninguna);

    // Only the feed knows of a newer version: the download page, when it is https.
    feed.latestVersion = "1.5.0";
    t = tarjetaVersion(feed, "1.4.1", std::nullopt, std::nullopt, false);
    EXPECT_EQ(t.titulo, "¡Versión 1.5.0 disponible!");
    EXPECT_EQ(t.subtitulo, "Su versión: 1.4.1 · Nueva: 1.5.0");
    EXPECT_EQ(t.accion, TarjetaVersion::Accion::Descargar);
    // Plain http, file, javascript and an https address with no host all leave the card without
    // the download action.
    for (const char* url : {"http://descargas.example/x", "file:///tmp/x", "javascript:alert(1)", "https://"}) {
        feed.downloadUrl = url;
        EXPECT_EQ(
            tarjetaVersion(feed, "1.4.1", std::nullopt, std::nullopt, false).accion, TarjetaVersion::Accion::Ninguna)
            << url;
    }

    // The updater's offer wins, then the installation's progress, then its failure.
    Actualizacion a;
    // Only the offer's version is set; its url and signature are not needed for the card to show
    // it.
    a.version = "1.6.0";
    t = tarjetaVersion(feed, "1.4.1", a, std::nullopt, false);
    EXPECT_EQ(t.titulo, "¡Versión 1.6.0 disponible!");
    EXPECT_EQ(t.textoAccion, "Actualizar ahora");
    // A percent switches the action to Instalando and puts the percent into the button text.
    t = tarjetaVersion(feed, "1.4.1", a, 42, false);
    EXPECT_EQ(t.accion, TarjetaVersion::Accion::Instalando);
    EXPECT_EQ(t.textoAccion, "42% · instalando…");
    // After a failure the card shows NOTA_FALLO as an error note and offers ActualizarAhora again.
    t = tarjetaVersion(feed, "1.4.1", a, std::nullopt, true);
    EXPECT_TRUE(t.notaError);
    EXPECT_EQ(t.nota, NOTA_FALLO);
    EXPECT_EQ(t.accion, TarjetaVersion::Accion::ActualizarAhora);
}

}  // namespace
}  // namespace cx::news
