#pragma once
// "Biblioteca de Normas": the local catalog and the team standards, searched as the user types
// (number, category and the text inside the PDFs), with the administrators' actions and the
// built-in viewer.
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

#include "common/services.h"
#include "standards/biblioteca.h"
#include "standards/busqueda.h"
#include "standards/equipo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace cx {
class FileDialogs;
class HostCommands;
}

namespace cx::normas {

// What the screen needs from the program.
struct ServiciosNormas {
    HostCommands* host = nullptr;
    FileDialogs* dialogos = nullptr;
    PlatformApi* plataforma = nullptr;  // null: no team standards, no publishing
    SecretStore* claves = nullptr;
    UserPrompt* preguntas = nullptr;  // confirmations
    const Clock* reloj = nullptr;
    QString carpetaDatos;                                // the application-data folder
    std::function<bool()> esAdmin;                       // the administrator role (a display hint)
    std::function<void(bool ok, const QString&)> aviso;  // the shell's flash message
};

class NormasScreen : public QScrollArea {
    Q_OBJECT
public:
    NormasScreen(ServiciosNormas servicios, QWidget* parent = nullptr);
    ~NormasScreen() override;

    // Loads the catalog ("Cargando…" meanwhile), then fetches the team standards.
    void refrescar();
    bool cargando() const { return m_cargando; }
    void setBusqueda(const QString& texto);
    void setCategoria(const QString& categoria);  // "Todas" or one of the seven
    Biblioteca& biblioteca() { return *m_biblioteca; }
    // Opens the viewer on an entry (local or team), at the page of the current search's hit.
    void ver(const Norma& n);
    void abrirDialogo(const Norma* editar);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void construir();
    void cargarEquipo();
    void mostrar();
    QWidget* tarjeta(const Norma& n, const Resultado& r, bool local, int posicion, int total);
    void publicar(const Norma& n, QPushButton* boton);
    void quitarDelEquipo(const Norma& n, QPushButton* boton);
    void eliminar(const Norma& n);
    void mover(const Norma& n, int paso);
    bool admin() const;

    ServiciosNormas m_s;
    std::unique_ptr<ArchivosNormas> m_archivos;
    std::unique_ptr<ExtractorTexto> m_extractor;
    std::unique_ptr<Biblioteca> m_biblioteca;
    std::unique_ptr<PublicadorNormas> m_publicador;
    std::shared_ptr<bool> m_vivo;

    IndiceNormas m_locales;
    IndiceNormas m_equipo;
    bool m_cargando = true;
    QString m_errorCatalogo;
    QString m_categoria = QStringLiteral("Todas");
    int m_limite = 0;  // cards shown of the local list
    int m_pedidoEquipo = 0;
    int m_pedidoCatalogo = 0;
    std::vector<QPointer<QThread>> m_hilos;  // loads still running use the library

    QLabel* m_conteo = nullptr;
    QWidget* m_accionCabecera = nullptr;
    QLineEdit* m_busqueda = nullptr;
    std::vector<QPushButton*> m_chips;
    QLabel* m_ayudaOrden = nullptr;
    QWidget* m_listas = nullptr;
    QVBoxLayout* m_listasLayout = nullptr;
    QPushButton* m_agregar = nullptr;
    QLabel* m_soloLectura = nullptr;
};

}  // namespace cx::normas
