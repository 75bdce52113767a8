#pragma once
// The project editor: a panel 560 wide over the whole window, which scrolls with it. Nothing
// reaches the stored record before "Guardar"; a click outside the panel, Escape, "Cancelar" and
// the close button close it like "Cancelar", and ask first when the copy has changes.
#include <QFrame>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "capa.h"
#include "common/result.h"
#include "common/services.h"
#include "organizer/editor.h"
#include "organizer/presencia.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace cx {
class FileDialogs;
}

namespace cx::organizer {

struct ContextoEditor {
    const Clock* reloj = nullptr;
    UserPrompt* preguntas = nullptr;  // "¿Descartar…?", "¿Eliminar…?"
    FileDialogs* dialogos = nullptr;  // "Vincular archivo .json"
    std::string autor;
    bool nuevo = false;             // not stored yet: nothing to delete
    Json miembros = Json::array();  // the team, as "equipo.json" read when the editor opened
    // The editor's save (what it opened, the copy to store) and the deletion; the new list.
    std::function<Result<Lista>(const Proyecto& base, const Proyecto& mio)> guardar;
    std::function<Result<Lista>(const std::string& id)> eliminar;
};

class EditorDialogo : public Capa {
    Q_OBJECT
public:
    EditorDialogo(Proyecto registro, ContextoEditor ctx, QWidget* ventana);

    EditorProyecto& modelo() { return m_modelo; }
    std::string id() const { return idDe(m_modelo.base()); }
    std::string nombre() const { return texto(m_modelo.copia(), "nombre"); }
    // Closes like "Cancelar": asks first when there are changes; `luego` runs once it closed.
    void pedirCerrar(std::function<void()> luego = {});
    void guardar();
    void eliminar();
    void vincularArchivo();
    // "Informe": asks for the report of the copy as edited (not saved); the editor stays open.
    void pedirInforme();
    // "Abrir en calculadora": a file that no longer exists is told, and the editor stays.
    void abrirArchivo(std::size_t i);
    void setPresentes(const std::vector<Presencia>& enEste);
    // The message shown above the foot (a refused save, a missing file); empty when none.
    QString mensaje() const;

signals:
    void guardado(const Lista& lista);
    void eliminado(const Lista& lista);
    void abrirCalculo(const QString& ruta);
    void informe(const Proyecto& copia);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void construir();
    QWidget* campoTexto(const char* campo, const char* etiqueta, const char* ayuda);
    QWidget* campoEleccion(const char* campo, const char* etiqueta, const std::vector<std::string>& opciones);
    QLineEdit* campoFecha(const char* campo);
    void rehacerPildora();
    void rehacerChecklist();
    void rehacerTareas();
    void rehacerArchivos();
    void rehacerHistorial();
    QVBoxLayout* nuevasFilas(QWidget*& filas, QVBoxLayout* caja);
    void mostrarMensaje(const std::string& texto);
    void ocupado(bool si);

    EditorProyecto m_modelo;
    ContextoEditor m_ctx;
    QScrollArea* m_scroll = nullptr;
    QFrame* m_panel = nullptr;
    QLabel* m_pildora = nullptr;
    QWidget* m_viendo = nullptr;
    QHBoxLayout* m_cabeza = nullptr;
    QLabel* m_tituloChecklist = nullptr;
    QLabel* m_tituloTareas = nullptr;
    QLineEdit* m_nuevoItem = nullptr;
    QVBoxLayout *m_cajaChecklist = nullptr, *m_cajaTareas = nullptr, *m_cajaArchivos = nullptr,
                *m_cajaHistorial = nullptr;
    QWidget *m_filasChecklist = nullptr, *m_filasTareas = nullptr, *m_filasArchivos = nullptr,
            *m_filasHistorial = nullptr;
    std::map<std::string, QLineEdit*> m_fechas;
    QLabel* m_mensaje = nullptr;
    std::vector<QPushButton*> m_botones;
};

// "dd-mm-aaaa" and "dd/mm/aaaa" as typed here become "aaaa-mm-dd"; other text stays as it is.
std::string normalizarFecha(const std::string& typed);

}  // namespace cx::organizer
