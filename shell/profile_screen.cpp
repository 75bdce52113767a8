/*
 * Builds the Qt profile screen on top of the plain profile functions. ProfileModel wraps the
 * settings store, the optional platform and the host services, and emits changed() after a saved
 * profile, a new admin list or a role answer. ProfileScreen redraws its header card, its rows and
 * the platform-address hint on each changed(). ProfileEditor is a dialog that gathers the fields
 * and the photo into a Perfil and hands it to the model's save. AdminCard is created only for
 * configured administrators: the keychain decides whether it shows the key form or the list, and
 * PlatformActions carries out listing, adding and removing.
 */
#include "profile_screen.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/format.h"
#include "common/ui/theme.h"
#include "common/ui/widgets.h"
#include "host/file_dialogs.h"
#include "host/host_commands.h"
#include "platform/secret_store.h"

namespace cx::shell {

using ui::qs;

namespace {

// The screen column never grows past this many pixels; the spare width of a wide window goes to
// the stretch added after it.
constexpr int CONTENT_WIDTH = 700;
// Cap on every profile and admin-card text field; QLineEdit cuts anything typed or pasted beyond
// it.
constexpr int FIELD_MAX_LENGTH = 160;

// Every label is set to Qt::PlainText, so a profile value such as a name containing "<b>" is shown
// literally and not parsed as rich text.
QLabel* plain(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(name);
    return l;
}

// A blank or whitespace-only value shows an em dash; otherwise the trimmed text is shown, e.g. "
// " gives "—" and " Ana " gives "Ana".
QString orDash(const std::string& s)
{
    const std::string t = trim(s);
    return t.empty() ? QStringLiteral("—") : qs(t);
}

// Frames that share the cxCard object name; AdminCard gives itself the same name so it matches
// these cards.
QFrame* card(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName("cxCard");
    return f;
}

// A callback that does nothing once its owner is gone (keychain answers outlive widgets).
template <class Fn>
auto guarded(const std::shared_ptr<bool>& alive, Fn fn)
{
    // Only a weak_ptr is captured, so the callback never keeps the flag alive. fn runs only if the
    // flag still exists and is still true. The false value covers the span between the owner's
    // destructor setting it and the flag being released. Arguments are forwarded as received, so
    // one wrapper fits the keychain, the write/remove and the prompt signatures.
    return [weak = std::weak_ptr<bool>(alive), fn](auto&&... args) {
        if (auto a = weak.lock(); a && *a)
            fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

// ── keychain ──

void KeychainPublishKeys::read(std::function<void(std::optional<std::string>)> done)
{
    m_store.readPublishKey(std::move(done));
}

void KeychainPublishKeys::write(const std::string& key, Done done)
{
    // The error is converted to std::string to fit PublishKeyStore::Done; done is captured by copy
    // because the store answers after write returns.
    m_store.writePublishKey(
        QString::fromStdString(key), [done](bool ok, const QString& error) { done(ok, error.toStdString()); });
}

void KeychainPublishKeys::remove(Done done)
{
    m_store.deletePublishKey([done](bool ok, const QString& error) { done(ok, error.toStdString()); });
}

// ── model ──

ProfileModel::ProfileModel(SettingsStore& settings, PlatformApi* platform, FileDialogs& dialogs, HostCommands& host,
    UserPrompt* prompt, QObject* parent)
    : QObject(parent), m_settings(settings), m_platform(platform), m_dialogs(dialogs), m_host(host), m_prompt(prompt)
{
    // Without a platform no RoleRefresher exists, refreshRole does nothing and the stored role is
    // left as it is.
    if (m_platform)
        m_role = std::make_unique<RoleRefresher>(*m_platform, m_settings);
}

bool ProfileModel::save(const Perfil& p)
{
    const std::string before = emailNormalizado(perfil().email);
    if (!guardarPerfil(m_settings, p))
        return false;
    // changed() is emitted only after a write the store accepted; on refusal the caller gets false
    // and the screen keeps showing the stored profile.
    emit changed();
    // The role is asked after changed(), so the screen first redraws with the role already stored
    // and redraws again when the refresher's answer arrives.
    if (emailNormalizado(p.email) != before)
        refreshRole();
    return true;
}

void ProfileModel::setConfiguredAdmins(std::vector<std::string> admins)
{
    m_admins.clear();
    for (const std::string& a : admins)
        if (const std::string e = emailNormalizado(a); !e.empty())
            m_admins.push_back(e);
    emit changed();
}

void ProfileModel::refreshRole()
{
    // The done callback only re-emits changed() so the Rol row is read again. Capturing this needs
    // no guard, since m_role belongs to the model and gives no answer once it is gone.
    if (m_role)
        m_role->refresh(perfil().email, [this](bool) { emit changed(); });
}

// ── avatar ──

QPixmap avatarPixmap(const Perfil& p, int size, qreal dpr)
{
    // The pixmap is sized in device pixels, while the ratio keeps painting in logical units: size
    // 76 at ratio 2 gives 152×152 pixels drawn as 76×76.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    // The clip makes both the photo and the gradient round, leaving the corners transparent.
    painter.setClipPath(circle);

    QImage photo;
    // Decoding is tried only when fotoBase64 accepts the stored value. Bad base64 or undecodable
    // bytes leave photo null, and the initials are drawn instead.
    if (const auto b64 = fotoBase64(p.foto))
        photo.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(*b64)));
    if (!photo.isNull()) {
        const int px = qRound(size * dpr);
        // Scaling to cover the square and then cropping the middle: a 600×400 photo at px 152
        // becomes 228×152, and the source rectangle starts at x (228−152)/2 = 38, y 0.
        const QImage scaled = photo.scaled(QSize(px, px), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect source((scaled.width() - px) / 2, (scaled.height() - px) / 2, px, px);
        // The target is in logical units and the source rectangle in device pixels, which is why
        // px and size differ here.
        painter.drawImage(QRectF(0, 0, size, size), scaled, source);
        return pm;
    }
    // Diagonal from top-left (accent) to bottom-right (blue), behind the initials.
    QLinearGradient g(0, 0, size, size);
    const ui::Theme brand;  // the avatar keeps the brand's gradient in both themes
    g.setColorAt(0, brand.accent);
    g.setColorAt(1, brand.blue);
    painter.fillRect(QRectF(0, 0, size, size), g);
    QFont f("Barlow");
    f.setWeight(QFont::Bold);
    // Letters are 38% of the avatar size but at least 8 px: 76 gives 28 px, and 20 would give 7,
    // raised to 8.
    f.setPixelSize(std::max(8, size * 38 / 100));
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, qs(iniciales(p.nombre, p.email)));
    return pm;
}

static void setAvatar(QLabel* label, const Perfil& p, int size)
{
    // Uses the label's own device pixel ratio so the avatar is sharp on high-density screens. The
    // fixed size stops the layout from stretching it.
    label->setPixmap(avatarPixmap(p, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
}

// ── editor ──

ProfileEditor::ProfileEditor(ProfileModel& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setObjectName("pfEditor");
    setWindowTitle("Editar perfil");
    setFixedWidth(460);
    const Perfil p = model.perfil();
    // The photo has no widget of its own, so the dialog keeps its working copy here. Choosing or
    // removing a photo changes only this copy until Guardar saves it.
    m_foto = p.foto;

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(22, 18, 22, 18);
    v->setSpacing(12);
    v->addWidget(plain("Editar perfil", "cxPanelTitle", this));

    auto* photoRow = new QHBoxLayout();
    photoRow->setSpacing(14);
    auto* avatarBox = new QWidget(this);
    // The box has no layout; the avatar label sits at its origin and the camera button is placed
    // absolutely at 50,50 with size 26, over the bottom-right corner.
    avatarBox->setFixedSize(76, 76);
    m_avatar = new QLabel(avatarBox);
    m_avatar->setObjectName("pfAvatar");
    auto* camera = new QToolButton(avatarBox);
    camera->setObjectName("pfCamara");
    camera->setText("📷");
    camera->setToolTip("Cambiar foto");
    camera->setCursor(Qt::PointingHandCursor);
    camera->setGeometry(50, 50, 26, 26);
    connect(camera, &QToolButton::clicked, this, &ProfileEditor::choosePhoto);
    photoRow->addWidget(avatarBox);
    auto* photoButtons = new QVBoxLayout();
    photoButtons->setSpacing(6);
    auto* buttons = new QHBoxLayout();
    auto* change = ui::button("Cambiar foto", this);
    change->setObjectName("pfCambiarFoto");
    connect(change, &QPushButton::clicked, this, &ProfileEditor::choosePhoto);
    buttons->addWidget(change);
    m_remove = ui::button("Quitar", this);
    m_remove->setObjectName("pfQuitarFoto");
    // Quitar clears only the dialog's copy; the stored profile keeps its photo unless the form is
    // saved.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_foto.clear();
        showPhoto();
    });
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    photoButtons->addLayout(buttons);
    photoButtons->addWidget(plain("PNG, JPG o WebP, hasta 1 MB.", "cxHint", this));
    photoRow->addLayout(photoButtons, 1);
    v->addLayout(photoRow);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto field = [&](int row, int col, const char* label, const char* name, const char* hint,
                     const std::string& value) {
        // Each field takes two grid rows, the label at row*2 and the edit at row*2+1, so the three
        // field rows fill grid rows 0 to 5.
        grid->addWidget(plain(label, "cxFieldLabel", this), row * 2, col);
        auto* e = new QLineEdit(qs(value), this);
        e->setObjectName(name);
        e->setPlaceholderText(hint);
        e->setMaxLength(FIELD_MAX_LENGTH);
        grid->addWidget(e, row * 2 + 1, col);
        return e;
    };
    m_nombre = field(0, 0, "Nombre", "pfNombre", "Su nombre", p.nombre);
    m_cargo = field(0, 1, "Cargo / Título", "pfCargo", "Ing. Proyectista", p.cargo);
    m_email = field(1, 0, "Correo", "pfEmail", "nombre@empresa.cl", p.email);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_telefono = field(1, 1, "Teléfono", "pfTelefono", "+56 9 ...", p.telefono);
    m_empresa = field(2, 0, "Empresa", "pfEmpresa", "Su empresa", p.empresa);
    m_region = field(2, 1, "Región", "pfRegion", "Región Metropolitana", p.region);
    // Rows 1, 3 and 5 are the ones that hold the edits.
    for (int r = 1; r < 6; r += 2)
        grid->setRowMinimumHeight(r, 34);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);

    m_error = plain("", "cxError", this);
    m_error->setWordWrap(true);
    m_error->hide();
    v->addWidget(m_error);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    auto* cancel = ui::button("Cancelar", this);
    cancel->setObjectName("pfCancelar");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    auto* save = ui::button("Guardar", this, true);
    save->setObjectName("pfGuardar");
    // Default button, so Enter in any field runs save.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &ProfileEditor::save);
    actions->addWidget(save);
    v->addLayout(actions);

    // Called last because showPhoto reads every line edit through current() and uses m_remove, and
    // all of them must exist by then.
    showPhoto();
}

Perfil ProfileEditor::current() const
{
    // Every text field is trimmed; the photo value is taken as held.
    Perfil p;
    p.nombre = trim(m_nombre->text().toStdString());
    p.cargo = trim(m_cargo->text().toStdString());
    p.email = trim(m_email->text().toStdString());
    p.telefono = trim(m_telefono->text().toStdString());
    p.empresa = trim(m_empresa->text().toStdString());
    p.region = trim(m_region->text().toStdString());
    p.foto = m_foto;
    return p;
}

void ProfileEditor::showPhoto()
{
    // The fields are used as currently typed, so the initials shown after Quitar come from the
    // name in the form, not the stored name.
    Perfil p = current();
    setAvatar(m_avatar, p, 76);
    m_remove->setVisible(!m_foto.empty());
}

QString ProfileEditor::error() const
{
    // While the label is hidden an empty text is returned, so an old hidden message is never
    // reported.
    return m_error->isVisible() ? m_error->text() : QString();
}

void ProfileEditor::setError(const QString& text)
{
    m_error->setText(text);
    // An empty text hides the label; setError({}) is how a success clears an earlier failure.
    m_error->setVisible(!text.isEmpty());
}

void ProfileEditor::choosePhoto()
{
    const std::optional<QString> path =
        m_model.dialogs().openFile("Foto de perfil", {FileFilter{"Imagen", {"png", "jpg", "jpeg", "webp"}}});
    // A cancelled dialog returns nothing, and the current photo and messages stay as they were.
    if (!path)
        return;
    // Looked at before reading, so a huge file is never loaded.
    if (QFileInfo(*path).size() > static_cast<qint64>(FOTO_MAX_BYTES)) {
        // A file of exactly 1 048 576 bytes passes; one byte more shows the size message and keeps
        // the current photo.
        setError(FOTO_DEMASIADO_GRANDE);
        return;
    }
    const Result<std::string> b64 = m_model.host().readFileBase64(path->toStdString());
    if (!b64) {
        // When the host cannot read the file, its error is shown in the message and m_foto keeps
        // the previous photo.
        setError(qs("No se pudo leer la foto (" + b64.error() + "). Se mantiene la anterior."));
        return;
    }
    // fotoDataUrl checks the image type and size once more on the content; its error text is shown
    // unchanged.
    const Result<std::string> url = fotoDataUrl(path->toStdString(), b64.value());
    if (!url) {
        setError(qs(url.error()));
        return;
    }
    m_foto = url.value();
    setError({});
    showPhoto();
}

void ProfileEditor::save()
{
    const Perfil p = current();
    // An empty e-mail is accepted. Only a non-empty one that emailValido rejects blocks the save
    // and moves the focus to that field.
    if (!p.email.empty() && !emailValido(p.email)) {
        setError("Correo no válido.");
        m_email->setFocus();
        return;
    }
    // The model returns false when the store refused the write; the dialog stays open with
    // everything typed.
    if (!m_model.save(p)) {
        setError("No se pudo guardar el perfil. Sus datos siguen en este formulario.");
        return;
    }
    // accept ends the dialog. With WA_DeleteOnClose set by openProfileEditor, done() also deletes
    // it.
    accept();
}

ProfileEditor* openProfileEditor(ProfileModel& model, QWidget* parent)
{
    // show does not block, so this returns at once. The editor deletes itself when it ends, so the
    // returned pointer is valid only while it is open. WindowModal blocks only the parent window.
    auto* editor = new ProfileEditor(model, parent);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    editor->show();
    return editor;
}

// ── administrators card ──

AdminCard::AdminCard(ProfileModel& model, QWidget* parent) : QFrame(parent), m_model(model)
{
    setObjectName("cxCard");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 16);
    v->setSpacing(10);
    v->addWidget(plain("Administradores de la app", "cxCardTitle", this));
    auto* intro = plain("Los administradores pueden publicar normas y artículos del catálogo, y editarlos. "
                        "El administrador configurado en esta instalación siempre lo es. La lista se verifica "
                        "con la plataforma, que autoriza cada cambio con la clave de publicación.",
        "cxHint", this);
    intro->setWordWrap(true);
    v->addWidget(intro);

    // The key form and the admin part are never shown together. Both start hidden until reload
    // learns from the keychain whether a key exists.
    m_keyForm = new QWidget(this);
    auto* kf = new QHBoxLayout(m_keyForm);
    kf->setContentsMargins(0, 0, 0, 0);
    m_key = new QLineEdit(m_keyForm);
    m_key->setObjectName("acClave");
    m_key->setPlaceholderText("Clave de publicación");
    // The key is echoed as dots and limited to 512 characters.
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setMaxLength(512);
    kf->addWidget(m_key, 1);
    m_saveKey = ui::button("Guardar clave", m_keyForm, true);
    m_saveKey->setObjectName("acGuardarClave");
    connect(m_saveKey, &QPushButton::clicked, this, &AdminCard::saveKey);
    connect(m_key, &QLineEdit::returnPressed, this, &AdminCard::saveKey);
    kf->addWidget(m_saveKey);
    m_keyForm->hide();
    v->addWidget(m_keyForm);

    m_adminPart = new QWidget(this);
    auto* ap = new QVBoxLayout(m_adminPart);
    ap->setContentsMargins(0, 0, 0, 0);
    ap->setSpacing(8);
    auto* form = new QHBoxLayout();
    m_email = new QLineEdit(m_adminPart);
    m_email->setObjectName("acEmail");
    m_email->setPlaceholderText("correo@empresa.cl");
    m_email->setMaxLength(FIELD_MAX_LENGTH);
    form->addWidget(m_email, 3);
    m_nombre = new QLineEdit(m_adminPart);
    m_nombre->setObjectName("acNombre");
    m_nombre->setPlaceholderText("Nombre (opcional)");
    m_nombre->setMaxLength(FIELD_MAX_LENGTH);
    form->addWidget(m_nombre, 2);
    m_add = ui::button("Agregar", m_adminPart, true);
    m_add->setObjectName("acAgregar");
    connect(m_add, &QPushButton::clicked, this, &AdminCard::add);
    form->addWidget(m_add);
    ap->addLayout(form);
    m_list = new QWidget(m_adminPart);
    m_list->setObjectName("acLista");
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 4, 0, 0);
    m_listLayout->setSpacing(4);
    ap->addWidget(m_list);
    auto* keyRow = new QHBoxLayout();
    keyRow->addWidget(plain("🔒 La clave de publicación está en el llavero del sistema.", "cxHint", m_adminPart), 1);
    auto* forget = ui::button("Olvidar clave", m_adminPart);
    forget->setObjectName("acOlvidarClave");
    forget->setToolTip("Borra la clave de publicación de este equipo");
    connect(forget, &QPushButton::clicked, this, &AdminCard::forgetKey);
    keyRow->addWidget(forget);
    ap->addLayout(keyRow);
    m_adminPart->hide();
    v->addWidget(m_adminPart);

    m_message = plain("", "acMensaje", this);
    m_message->setWordWrap(true);
    m_message->hide();
    v->addWidget(m_message);
}

// Sets the shared flag false so keychain and prompt answers still pending find it false and do
// nothing.
AdminCard::~AdminCard()
{
    *m_alive = false;
}

void AdminCard::showEvent(QShowEvent* event)
{
    // Each time the card is shown, the key and the list are read again, so returning to the screen
    // shows the platform's current state.
    QFrame::showEvent(event);
    reload();
}

void AdminCard::setMessage(const QString& text, bool error)
{
    m_message->setText(text);
    // The error property is set alongside the inline colour, which is taken from a fresh Theme
    // each time.
    m_message->setProperty("error", error);
    const ui::Theme t;  // danger and success read the same in both themes
    m_message->setStyleSheet(QString("color: %1; font-weight: 600;").arg((error ? t.danger : t.success).name()));
    m_message->setVisible(!text.isEmpty());
}

void AdminCard::reload()
{
    PublishKeyStore* keys = m_model.publishKeys();
    // Without the keychain adapter or a platform, both parts stay hidden and only the message
    // shows.
    if (!keys || !m_model.platform()) {
        m_keyForm->hide();
        m_adminPart->hide();
        setMessage("El llavero del sistema no está disponible: la clave de publicación no se puede guardar.", true);
        return;
    }
    // PlatformActions is built once, on the first reload that has both services, and is reused
    // afterwards. It holds references to the model's platform and key store.
    if (!m_actions)
        m_actions = std::make_unique<PlatformActions>(*m_model.platform(), *keys);
    // Only whether there is a key matters here; its value is never shown nor kept.
    keys->read(guarded(m_alive, [this](std::optional<std::string> key) {
        // A key made only of blanks counts as no key.
        const bool has = key && !trim(*key).empty();
        m_keyForm->setVisible(!has);
        m_adminPart->setVisible(has);
        if (has)
            loadList();
        // A key an older version kept in the settings had to be removed without reaching the
        // keychain: the administrator enters it again.
        else if (m_model.settings().get(kPublishSecretRemovedKey) == std::optional<std::string>("1"))
            setMessage(QString::fromUtf8(kPublishSecretRemovedText), true);
    }));
}

void AdminCard::saveKey()
{
    // The key is trimmed before it is checked and written.
    const std::string key = trim(m_key->text().toStdString());
    PublishKeyStore* keys = m_model.publishKeys();
    if (key.empty() || !keys) {
        setMessage("Escriba la clave de publicación.", true);
        return;
    }
    // The button is disabled while the write is pending so a second click cannot start another;
    // the answer enables it again.
    m_saveKey->setEnabled(false);
    keys->write(key, guarded(m_alive, [this](bool ok, const std::string& error) {
        m_saveKey->setEnabled(true);
        if (!ok) {
            setMessage(qs(error.empty() ? std::string("No se pudo guardar la clave.") : error), true);
            return;
        }
        m_key->clear();
        // After a successful write the removed-key flag is cleared, so its message does not
        // return. reload then hides the form and loads the list.
        m_model.settings().remove(kPublishSecretRemovedKey);
        setMessage("Clave guardada.", false);
        reload();
    }));
}

void AdminCard::forgetKey()
{
    PublishKeyStore* keys = m_model.publishKeys();
    if (!keys)
        return;
    // keys is the pointer taken when the button was clicked; the removal runs now or after the
    // confirmation.
    auto forget = [this, keys] {
        keys->remove(guarded(m_alive, [this](bool ok, const std::string& error) {
            if (!ok) {
                setMessage(qs(error), true);
                return;
            }
            setMessage("Clave borrada de este equipo.", false);
            reload();
        }));
    };
    // With a prompt, the user confirms first; without one, the key is removed at once.
    if (UserPrompt* prompt = m_model.prompt())
        prompt->confirm("¿Olvidar la clave de publicación en este equipo?", guarded(m_alive, [forget](bool yes) {
            if (yes)
                forget();
        }));
    else
        forget();
}

void AdminCard::add()
{
    const std::string email = emailNormalizado(m_email->text().toStdString());
    if (!emailValido(email)) {
        setMessage("Correo no válido.", true);
        return;
    }
    // Until reload has built the actions, the button does nothing.
    if (!m_actions)
        return;
    m_add->setEnabled(false);
    setMessage({}, false);
    // This callback needs no guard: m_actions belongs to the card, and PlatformActions gives no
    // answer once it is destroyed. On success the list is fetched again from the platform, not
    // extended locally.
    m_actions->agregar(email, trim(m_nombre->text().toStdString()), [this](const Result<bool>& r) {
        m_add->setEnabled(true);
        if (!r.ok()) {
            setMessage(qs(r.error()), true);
            return;
        }
        m_email->clear();
        m_nombre->clear();
        loadList();
    });
}

void AdminCard::askRemove(const std::string& email)
{
    // email is captured by value, since the row it came from is deleted whenever the list is
    // rebuilt.
    auto remove = [this, email] {
        if (!m_actions)
            return;
        m_actions->quitar(email, [this](const Result<bool>& r) {
            if (!r.ok()) {
                setMessage(qs(r.error()), true);
                return;
            }
            loadList();
        });
    };
    UserPrompt* prompt = m_model.prompt();
    // Removal always goes through a confirmation; with no prompt the click does nothing.
    if (!prompt)
        return;
    prompt->confirm("¿Quitar admin a " + email + "?", guarded(m_alive, [remove](bool yes) {
        if (yes)
            remove();
    }));
}

void AdminCard::loadList()
{
    if (!m_actions)
        return;
    m_actions->listar([this](const Result<std::vector<AdminEntry>>& r) {
        if (!r.ok()) {
            // On failure the list is emptied and hidden, and only the error text remains.
            showList({});
            m_list->hide();
            setMessage(qs(r.error()), true);
            return;
        }
        m_list->show();
        showList(r.value());
    });
}

void AdminCard::showList(const std::vector<AdminEntry>& admins)
{
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // An empty answer shows a hint instead of rows.
    if (admins.empty()) {
        m_listLayout->addWidget(plain("Aún no hay administradores adicionales.", "cxHint", m_list));
        return;
    }
    for (const AdminEntry& a : admins) {
        auto* row = new QFrame(m_list);
        row->setObjectName("cxSubCard");
        row->setProperty("email", qs(a.email));
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(12, 6, 8, 6);
        auto* text = new QVBoxLayout();
        text->setSpacing(0);
        auto* email = plain(qs(a.email), "acAdminEmail", row);
        email->setStyleSheet("font-weight: 700;");
        text->addWidget(email);
        if (!trim(a.nombre).empty())
            text->addWidget(plain(qs(a.nombre), "cxHint", row));
        l->addLayout(text, 1);
        auto* remove = ui::button("✕", row);
        remove->setObjectName("acQuitar");
        remove->setToolTip("Quitar admin");
        const std::string e = a.email;
        connect(remove, &QPushButton::clicked, this, [this, e] { askRemove(e); });
        l->addWidget(remove);
        m_listLayout->addWidget(row);
    }
}

// ── screen ──

ProfileScreen::ProfileScreen(ProfileModel& model, QWidget* parent) : QScrollArea(parent), m_model(model)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* body = new QWidget(this);
    body->setObjectName("shMain");
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(28, 24, 28, 24);
    auto* content = new QWidget(body);
    // The column keeps its maximum width; outer margins give the page its 28/24 px border.
    content->setMaximumWidth(CONTENT_WIDTH);
    outer->addWidget(content, 1);
    outer->addStretch(0);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);

    // 1. The card with the photo, name, e-mail and "Editar".
    auto* head = card(content);
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(20, 18, 20, 18);
    hl->setSpacing(16);
    m_avatar = new QLabel(head);
    m_avatar->setObjectName("pfAvatarVista");
    hl->addWidget(m_avatar);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    m_name = plain("", "pfNombreVista", head);
    m_name->setStyleSheet("font-family: 'Barlow Condensed'; font-size: 24px; font-weight: 700;");
    names->addWidget(m_name);
    m_email = plain("", "pfCorreoVista", head);
    names->addWidget(m_email);
    hl->addLayout(names, 1);
    auto* edit = ui::button("Editar", head, true);
    edit->setObjectName("pfEditar");
    // The editor does not block. When it saves, the model's changed() brings the new values here.
    connect(edit, &QPushButton::clicked, this, [this] { openProfileEditor(m_model, this); });
    hl->addWidget(edit, 0, Qt::AlignVCenter);
    m_column->addWidget(head);

    // 2. The rows.
    auto* rows = card(content);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(20, 12, 20, 12);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    const char* labels[] = {"Cargo / Título", "Correo", "Teléfono", "Empresa", "Región", "Rol"};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(plain(labels[i], "cxFieldLabel", rows), i, 0);
        auto* value = plain("—", "pfFila", rows);
        // The row index is stored in m_rows and as the fila property. refresh maps 0–4 to the
        // profile fields in label order, and 5 to the role.
        value->setProperty("fila", i);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, i, 1);
        m_rows.emplace_back(value, i);
    }
    grid->setColumnMinimumWidth(0, 150);
    grid->setColumnStretch(1, 1);
    m_column->addWidget(rows);

    // 3. Where the data lives.
    auto* note =
        plain("Estos datos se usan en su cuenta y en los informes. Se guardan en este equipo.", "cxHint", content);
    note->setWordWrap(true);
    m_column->addWidget(note);

    // 4. The platform address, behind its toggle.
    auto* server = card(content);
    auto* sv = new QVBoxLayout(server);
    sv->setContentsMargins(20, 12, 20, 12);
    sv->setSpacing(8);
    auto* toggleRow = new QHBoxLayout();
    toggleRow->addWidget(plain("🌐 Plataforma", "cxCardTitle", server), 1);
    m_advancedToggle = ui::button("Servidor (avanzado)", server);
    m_advancedToggle->setObjectName("pfAvanzado");
    toggleRow->addWidget(m_advancedToggle);
    sv->addLayout(toggleRow);
    m_advanced = new QWidget(server);
    auto* av = new QVBoxLayout(m_advanced);
    av->setContentsMargins(0, 0, 0, 0);
    av->setSpacing(6);
    auto* baseRow = new QHBoxLayout();
    m_base = new QLineEdit(m_advanced);
    m_base->setObjectName("pfBase");
    m_base->setPlaceholderText("https://plataforma.ejemplo.cl");
    m_base->setMaxLength(300);
    baseRow->addWidget(m_base, 1);
    auto* saveBase = ui::button("Guardar", m_advanced, true);
    saveBase->setObjectName("pfGuardarBase");
    connect(saveBase, &QPushButton::clicked, this, &ProfileScreen::saveBase);
    connect(m_base, &QLineEdit::returnPressed, this, &ProfileScreen::saveBase);
    baseRow->addWidget(saveBase);
    av->addLayout(baseRow);
    m_baseHint = plain("", "cxHint", m_advanced);
    m_baseHint->setWordWrap(true);
    av->addWidget(m_baseHint);
    m_baseMessage = plain("", "pfBaseMensaje", m_advanced);
    m_baseMessage->setWordWrap(true);
    m_baseMessage->hide();
    av->addWidget(m_baseMessage);
    m_advanced->hide();
    sv->addWidget(m_advanced);
    connect(m_advancedToggle, &QPushButton::clicked, this, [this] {
        // Opening reloads the field from the address in effect and hides the last message,
        // discarding text typed before it was last hidden.
        const bool open = m_advanced->isHidden();
        m_advanced->setVisible(open);
        m_advancedToggle->setText(open ? "Ocultar" : "Servidor (avanzado)");
        if (open) {
            m_base->setText(qs(baseEnVigor(m_model.settings())));
            m_baseMessage->hide();
        }
    });
    m_column->addWidget(server);
    m_column->addStretch(1);
    setWidget(body);

    connect(&m_model, &ProfileModel::changed, this, &ProfileScreen::refresh);
    refresh();
}

void ProfileScreen::refresh()
{
    const Perfil p = m_model.perfil();
    setAvatar(m_avatar, p, 76);
    m_name->setText(qs(nombreVisible(p)));
    m_email->setText(orDash(p.email));
    const std::string values[] = {p.cargo, p.email, p.telefono, p.empresa, p.region};
    for (auto& [label, i] : m_rows)
        label->setText(i < 5 ? orDash(values[i]) : qs(rolTexto(m_model.isAdmin())));
    // The hint shows the address in effect; when it is empty, it says no platform is set.
    const std::string base = baseEnVigor(m_model.settings());
    m_baseHint->setText(qs("Cambie esto solo si su plataforma está en otro dominio. Por defecto: "
        + (base.empty() ? std::string("ninguna (sin plataforma configurada)") : base)));

    // 5. The administrators card, for the installation's administrators only.
    const bool admin = m_model.isConfiguredAdmin();
    // The card is built the first time the user is a configured admin and is inserted before the
    // trailing stretch, at count()−1. Later it is only shown or hidden.
    if (admin && !m_admins) {
        m_admins = new AdminCard(m_model, m_column->parentWidget());
        m_column->insertWidget(m_column->count() - 1, m_admins);
    }
    if (m_admins)
        m_admins->setVisible(admin);
}

void ProfileScreen::saveBase()
{
    // guardarBase validates and either stores the address or removes it when empty. On refusal the
    // stored value is untouched and the typed text stays in the field.
    const Result<std::string> r = guardarBase(m_model.settings(), m_base->text().toStdString());
    if (!r.ok()) {
        m_baseMessage->setText(qs(r.error()));
        m_baseMessage->setStyleSheet(QString("color: %1; font-weight: 600;").arg(ui::Theme().danger.name()));
        m_baseMessage->show();
        return;  // the typed text stays in the field to be corrected
    }
    m_base->setText(qs(r.value()));
    m_baseMessage->setText(
        r.value().empty() ? "Dirección quitada: sin plataforma configurada." : "Dirección guardada.");
    m_baseMessage->setStyleSheet(QString("color: %1; font-weight: 600;").arg(ui::Theme().success.name()));
    m_baseMessage->show();
    // refresh updates the hint to the new address in effect.
    refresh();
}

}  // namespace cx::shell
