#pragma once
// "Agregar norma" / "Editar norma": the PDF, the fields and the save, with the text extracted
// off the interface thread ("Procesando…" meanwhile).
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <optional>
#include <string>

#include "standards/biblioteca.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cx {
class FileDialogs;
}

namespace cx::normas {

class NormaDialogo : public QDialog {
    Q_OBJECT
public:
    // `editar` null: a new entry.
    NormaDialogo(QWidget* parent, Biblioteca& biblioteca, FileDialogs& dialogos, const Norma* editar);

    void elegirArchivo(const std::string& ruta);  // as the open dialog answers it
    void guardar();
    // While saving, Escape and the window's close do nothing: the work finishes first.
    void reject() override;
    // Waits for a save still running (before the library it writes to goes away).
    void esperar();

signals:
    void guardada(bool sinTexto);

private:
    void elegir();
    void refrescarArchivo();

    Biblioteca& m_biblioteca;
    FileDialogs& m_dialogos;
    std::optional<Norma> m_editar;
    std::optional<std::string> m_archivo;

    QPushButton* m_botonArchivo = nullptr;
    QLabel* m_actual = nullptr;
    QLineEdit* m_titulo = nullptr;
    QLineEdit* m_numero = nullptr;
    QComboBox* m_categoria = nullptr;
    QLineEdit* m_descripcion = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_ayuda = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_guardar = nullptr;
    bool m_guardando = false;
    QPointer<QThread> m_hilo;
};

}  // namespace cx::normas
