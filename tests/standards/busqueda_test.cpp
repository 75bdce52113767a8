// The library's search: the rule over title, number, category and text, the snippet, the way
// engineers type (accents, case, standard numbers) and the narrowing while typing.
#include <gtest/gtest.h>

#include <random>

#include "standards/busqueda.h"
#include "standards/norma.h"
#include "standards/plegado.h"

using namespace cx::normas;

namespace {

std::vector<std::string> ids(const std::vector<Norma>& normas, const std::vector<Resultado>& r)
{
    std::vector<std::string> out;
    for (const Resultado& x : r)
        out.push_back(normas[x.indice].id);
    return out;
}

Norma conTexto(const std::string& id, const std::string& titulo, const std::string& numero, const std::string& texto)
{
    Norma n;
    n.id = id;
    n.titulo = titulo;
    n.numero = numero;
    n.categoria = "General";
    n.texto = texto;
    return n;
}

}  // namespace

TEST(BuscarNormas, Samples)
{
    const auto& ejemplos = normasEjemplo();
    struct Caso {
        const char* consulta;
        std::vector<std::string> esperados;
        bool conFragmento;
    };
    const Caso casos[] = {
        {"2485", {"seed-2485"}, false},  // by its number, no snippet; RIDAA not at all
        {"pérdida de carga", {"seed-2485"}, true},
        {"  PERDIDA DE CARGA ", {"seed-2485"}, true},
        {"NCh2485", {"seed-2485"}, false},
        {"nch 1105", {"seed-1105"}, false},
        {"incendio", {"seed-nfpa13"}, false},  // its category
        {"agua potable", {"seed-ridaa", "seed-2485"}, false},
        {"rociadores", {"seed-nfpa13"}, true},
        {"camaras de inspeccion", {"seed-1105"}, true},
        {"descripcion inexistente", {}, false},
        {"", {"seed-ridaa", "seed-2485", "seed-1105", "seed-nfpa13"}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.consulta);
        const auto r = buscarNormas(ejemplos, c.consulta);
        EXPECT_EQ(ids(ejemplos, r), c.esperados);
        for (const Resultado& x : r)
            EXPECT_EQ(x.fragmento.has_value(), c.conFragmento);
    }
    const auto r = buscarNormas(ejemplos, "pérdida de carga");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(*r[0].fragmento, "…ble unidades de equivalencia hidráulica pérdida de carga velocidad.…");
}

TEST(BuscarNormas, DescriptionIsNotSearched)
{
    Norma n = conTexto("a", "Título", "X 1", "");
    n.descripcion = "palabra escondida";
    EXPECT_TRUE(buscarNormas({n}, "escondida").empty());
}

TEST(Fragmento, FortyBeforeSixtyAfterTheHit)
{
    std::string texto;
    for (int i = 0; i < 30; ++i)
        texto += "abcdefghi ";  // 300 characters
    texto.replace(150, 5, "ZZZZZ");
    const auto r = buscarNormas({conTexto("a", "t", "n", texto)}, "zzzzz");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(*r[0].fragmento, "…" + texto.substr(110, 40 + 5 + 60) + "…");
    // At the start: no leading mark; the trailing one always.
    const auto r2 = buscarNormas({conTexto("a", "t", "n", "hola mundo")}, "hola");
    EXPECT_EQ(*r2[0].fragmento, "hola mundo…");
}

TEST(Fragmento, CountsCharactersNotBytes)
{
    std::string texto = std::string(50, 'x') + " pérdida ññññ " + std::string(80, 'y');
    const auto r = buscarNormas({conTexto("a", "t", "n", texto)}, "perdida");
    ASSERT_EQ(r.size(), 1u);
    const std::string f = *r[0].fragmento;
    EXPECT_EQ(caracteres(f), 1 + 40 + 7 + 60 + 1) << f;
    EXPECT_NE(f.find("pérdida ññññ"), std::string::npos);
}

TEST(BuscarNormas, TypedAsEngineersType)
{
    const Norma n = conTexto("a", "Memoria", "X 1",
        "Según la NCh 2485.Of2000 y el D.S. MOP N° 50, la ﬁltración del diseño se verifica con 2.5 m/s; "
        "véase NCh-1105 y la NCh2794. Caudal de 25 l/s.");
    struct Caso {
        const char* consulta;
        bool encuentra;
        const char* trozo;  // what the snippet must hold
    };
    const Caso casos[] = {
        {"nch2485", true, "NCh 2485.Of2000"},
        {"NCH 2485", true, "NCh 2485"},
        {"nch 1105", true, "NCh-1105"},
        {"nch 2794", true, "NCh2794"},
        {"ds mop n°50", true, "D.S. MOP N° 50"},
        {"ds mop", false, ""},  // without a figure it is plain text
        {"d.s. mop n° 50", true, "D.S. MOP N° 50"},
        {"filtracion", true, "ﬁltración"},
        {"DISENO", true, "diseño"},
        {"2.5 m/s", true, "2.5 m/s"},
        {"25 m/s", false, ""},  // a decimal point is never dropped between figures
        {"2.5 l/s", false, ""},
        {"nch 2486", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.consulta);
        const auto r = buscarNormas({n}, c.consulta);
        ASSERT_EQ(r.size(), c.encuentra ? 1u : 0u);
        if (c.encuentra) {
            ASSERT_TRUE(r[0].fragmento);
            EXPECT_NE(r[0].fragmento->find(c.trozo), std::string::npos) << *r[0].fragmento;
            // The hit as it reads in the text starts where the snippet's piece does.
            EXPECT_EQ(n.texto.compare(r[0].inicio, std::string(c.trozo).size(), c.trozo), 0);
        }
    }
}

TEST(IndiceNormas, TypingAndBackspaceGiveWhatAFreshSearchGives)
{
    // A corpus with accents, numbers and repeats, and queries typed letter by letter, then erased.
    std::mt19937 rng(7);
    const char* palabras[] = {"pérdida", "de", "carga", "NCh", "2485", "diseño", "caudal", "2.5", "m/s", "D.S.", "MOP",
        "50", "presión", "ﬁltro", "agua", "potable", "1105"};
    std::vector<Norma> normas;
    for (int d = 0; d < 40; ++d) {
        std::string t;
        for (int w = 0; w < 400; ++w)
            t += std::string(palabras[rng() % std::size(palabras)]) + (rng() % 5 ? " " : ". ");
        normas.push_back(conTexto("d" + std::to_string(d), "Norma " + std::to_string(d), "N " + std::to_string(d), t));
    }
    IndiceNormas indice(normas);
    const char* consultas[] = {"perdida de carga 2485", "nch2485 diseno", "d.s. mop 50 caudal", "2.5 m/s presion",
        "filtro agua potable nch 1105", "perdida de carga. presion caudal", "diseno caudal de agua potable"};
    for (const char* q : consultas) {
        const std::string s = q;
        std::vector<std::string> pasos;
        for (std::size_t k = 1; k <= s.size(); ++k)
            pasos.push_back(s.substr(0, k));
        for (std::size_t k = s.size(); k-- > 1;)
            pasos.push_back(s.substr(0, k));
        for (const std::string& p : pasos) {
            SCOPED_TRACE(p);
            const auto a = indice.buscar(p);
            const auto b = buscarNormas(normas, p);
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].indice, b[i].indice);
                EXPECT_EQ(a[i].fragmento, b[i].fragmento);
            }
        }
    }
}

TEST(IndiceNormas, FindsTheFirstHitWhereverItLies)
{
    // Long texts of a few letters (near-misses everywhere, hits across the stretches the index
    // keeps apart and at the very end), against a plain find over the same text.
    std::mt19937 rng(2485);
    std::vector<Norma> normas;
    for (int d = 0; d < 6; ++d) {
        std::string t;
        while (t.size() < 30000) {
            for (int k = 1 + static_cast<int>(rng() % 6); k > 0; --k)
                t += static_cast<char>('a' + rng() % 4);
            t += ' ';
        }
        t += "zq";
        normas.push_back(conTexto("d" + std::to_string(d), "x", "", t));
    }
    IndiceNormas indice(normas);
    for (int q = 0; q < 300; ++q) {
        const std::string& fuente = normas[rng() % normas.size()].texto;
        const std::size_t largo = 2 + rng() % 40;
        std::string aguja = fuente.substr(rng() % (fuente.size() - largo), largo);
        while (!aguja.empty() && aguja.front() == ' ')
            aguja.erase(0, 1);
        while (!aguja.empty() && aguja.back() == ' ')
            aguja.pop_back();
        if (q % 50 == 0)
            aguja = "zq";
        if (aguja.size() < 2)
            continue;
        SCOPED_TRACE(aguja);
        indice.olvidarConsultas();
        const auto r = indice.buscar(aguja);
        std::size_t k = 0;
        for (std::size_t i = 0; i < normas.size(); ++i) {
            const std::size_t pos = normas[i].texto.find(aguja);
            if (pos == std::string::npos)
                continue;
            ASSERT_LT(k, r.size());
            EXPECT_EQ(r[k].indice, i);
            EXPECT_EQ(r[k].inicio, pos);
            EXPECT_EQ(r[k].fin, pos + aguja.size());
            ++k;
        }
        EXPECT_EQ(k, r.size());
    }
}

TEST(Plegar, FoldsCaseAccentsLigaturesAndBlanks)
{
    const std::pair<const char*, const char*> casos[] = {
        {"PÉRDIDA de Carga", "perdida de carga"}, {"Diseño  y\tcálculo\n", "diseno y calculo "},
        {"ﬁltro ﬂujo", "filtro flujo"}, {"Ü ç Ø ß Æ", "u c o ss ae"}, {"N° 50 — 2.5", "n° 50 — 2.5"},
        {"a\xC2\xA0"
         "b",
            "a b"},
        {"\xFF"
         "abc",
            "\xFF"
            "abc"},  // invalid bytes kept
    };
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(plegar(entrada), salida) << entrada;
}

TEST(Norma, IdsAndAddresses)
{
    EXPECT_EQ(nuevoIdNorma(1765794925000, 999999), "n_" + base36(1765794925000) + "_lflr");
    EXPECT_EQ(base36(35), "z");
    EXPECT_TRUE(idSeguroParaArchivo("n_mj8x2k1s_abc"));
    EXPECT_TRUE(idSeguroParaArchivo("seed-2485"));
    for (const char* malo : {"", "../x", "a/b", "a b", "a.pdf", "..\\x"})
        EXPECT_FALSE(idSeguroParaArchivo(malo)) << malo;
    const std::pair<const char*, bool> direcciones[] = {{"https://normas.ejemplo.cl/a.pdf", true},
        {"HTTPS://x.cl/a.pdf", true}, {"http://x.cl/a.pdf", false}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"https://", false}, {"https://usuario:clave@x.cl/a.pdf", false},
        {"https://x.cl/a b.pdf", false}, {"ftp://x.cl/a.pdf", false}};
    for (const auto& [d, ok] : direcciones)
        EXPECT_EQ(direccionSegura(d), ok) << d;
}

TEST(Norma, RecordRoundTripAndColours)
{
    Norma n = normasEjemplo()[1];
    n.archivo = "/datos/normas/seed-2485.pdf";
    const cx::Json j = aJson(n);
    EXPECT_EQ(j.dump(),
        R"({"id":"seed-2485","titulo":")" + n.titulo
            + R"(","numero":"NCh 2485","categoria":"Agua Potable","fecha":"2024-01-01T00:00:00.000Z","archivo":"/datos/normas/seed-2485.pdf","texto":")"
            + n.texto + R"(","ejemplo":true})");
    Norma leida;
    ASSERT_TRUE(deJson(j, leida));
    EXPECT_EQ(aJson(leida), j);
    EXPECT_STREQ(colorCategoria("Incendio"), "#ef4444");
    EXPECT_STREQ(colorCategoria("Otra"), "#64748b");
}
