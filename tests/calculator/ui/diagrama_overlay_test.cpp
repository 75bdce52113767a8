// The diagram overlays in the real view: each shows its drawing whole with its title and note
// inside the view, down to the smallest window, and "📐 DXF" offers the drawing's file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "calculator/modules/modules.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/dibujo_view.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct DiagramaOverlay : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;

    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::darkTheme());
        view->show();
    }
};

TEST_F(DiagramaOverlay, DrawingTitleAndNoteFitAndDxfIsOffered)
{
    // The calculator view's room in the smallest and the default window.
    for (const QSize size : {QSize(772, 570), QSize(1028, 730)})
        for (const ModuleDecl& m : calc->modules())
            for (const DiagramDecl& d : m.diagrams) {
                view->resize(size);
                calc->abrirDiag(d.id);
                QApplication::processEvents();
                auto* card = view->findChild<ui::DibujoView*>("cxDiagDibujo")->parentWidget();
                ASSERT_TRUE(card->isVisible()) << d.id;
                const QRect enVista(card->mapTo(view.get(), QPoint(0, 0)), card->size());
                EXPECT_TRUE(view->rect().contains(enVista)) << d.id << " a " << size.width();
                auto* dibujo = view->findChild<ui::DibujoView*>("cxDiagDibujo");
                // The drawing gives up at most a quarter of its height to fit.
                EXPECT_GE(dibujo->height(), dibujo->alturaNatural(dibujo->width()) * 3 / 4) << d.id;
                const auto* titulo = card->findChild<QLabel*>("cxPanelTitle");
                EXPECT_EQ(titulo->text().toStdString(), d.title);
                // Whole: on one line, or wrapped with the lines it needs.
                EXPECT_TRUE(titulo->wordWrap() ? titulo->height() >= titulo->heightForWidth(titulo->width())
                                               : titulo->sizeHint().width() <= titulo->width())
                    << d.id << " a " << size.width();

                fake.documents.offers.clear();
                card->findChild<QPushButton*>("cxDiagDxf")->click();
                ASSERT_EQ(fake.documents.offers.size(), 1u) << d.id;
                EXPECT_TRUE(fake.documents.offers[0].name.ends_with(".dxf"));
                EXPECT_EQ(calc->toastText(), "DXF descargado: " + fake.documents.offers[0].name);
                calc->cerrarDiagAbierto();
            }
}

}  // namespace
