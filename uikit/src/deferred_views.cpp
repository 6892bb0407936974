#include "deferred_views.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>
#include <vector>

namespace uikit {

namespace {

const char kPlaceholderMark[] = "uikit_deferred_view";
const char kViewsObjectName[] = "qt_uikit_deferred_views";

// What one window keeps of its deferred views: their layout parts by name, and where a view
// made later reports.
class DeferredViews : public QObject {
public:
    explicit DeferredViews(QWidget* root) : QObject(root) { setObjectName(QLatin1String(kViewsObjectName)); }
    QHash<QString, QByteArray> parts;
    EventSink sink;

    void MakeViewsOf(QWidget* page) {
        if (!page) return;
        for (QWidget* placeholder : page->findChildren<QWidget*>()) {
            if (!placeholder->property(kPlaceholderMark).isValid()) continue;
            const auto part = parts.find(placeholder->objectName());
            if (part == parts.end()) continue;
            QByteArray text = "<ui version=\"4.0\">" + part.value() + "</ui>";
            parts.erase(part);
            QBuffer buffer(&text);
            buffer.open(QIODevice::ReadOnly);
            QWidget* parent = placeholder->parentWidget();
            QWidget* view = PlainLoader().load(&buffer, parent);
            if (!view) continue;
            QLayout* layout = parent ? parent->layout() : nullptr;
            if (QLayoutItem* replaced = layout ? layout->replaceWidget(placeholder, view) : nullptr) delete replaced;
            delete placeholder;
            view->show();
            if (sink) {
                ConnectNamedControl(view, sink);
                ConnectNamedControls(view, sink);
            }
        }
    }
};

DeferredViews* ViewsOf(QWidget* root) {
    // Found by its name: the class has no meta-object of its own.
    QObject* found = root ? root->findChild<QObject*>(QLatin1String(kViewsObjectName)) : nullptr;
    return static_cast<DeferredViews*>(found);
}

}  // namespace

QUiLoader& PlainLoader() {
    // Our layouts use only Qt's own widgets. The loader loads Designer's plug-ins from the
    // library paths as it is made (one of them brings Qml and Quick along), so it is made
    // while there are none. It lives as long as the application object.
    static QPointer<QUiLoader> loader;
    if (!loader) {
        const QStringList libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        loader = new QUiLoader(QCoreApplication::instance());
        QCoreApplication::setLibraryPaths(libraryPaths);
    }
    return *loader;
}

QByteArray DeferStackedViews(const QByteArray& layout, QByteArray& views) {
    // The reader's offsets count the text's characters, so the cuts are made in the text.
    const QString text = QString::fromUtf8(layout);
    struct Cut {
        qint64 begin = -1;
        qint64 end = -1;
        QString name;
        QString sizes;
    };
    std::vector<Cut> cuts;
    Cut current;
    QXmlStreamReader reader(text);
    std::vector<QString> classes;  // of the enclosing widgets
    qint64 propertyBegin = -1;
    QString propertyName;
    while (!reader.atEnd()) {
        // The reader has taken an element's "<" with the text before it.
        const qint64 before = text.lastIndexOf(QLatin1Char('<'), reader.characterOffset());
        const auto token = reader.readNext();
        const bool widget = reader.name() == QLatin1String("widget");
        const bool property = reader.name() == QLatin1String("property");
        if (token == QXmlStreamReader::StartElement && widget) {
            const QString className = reader.attributes().value(QLatin1String("class")).toString();
            // A view on a page of a stack (not a page itself).
            bool onPage = false;
            for (std::size_t i = 0; i + 1 < classes.size(); ++i) onPage = onPage || classes[i] == "QStackedWidget";
            if (current.begin < 0 && className == QLatin1String("QListView") && onPage) {
                current = Cut{before, -1, reader.attributes().value(QLatin1String("name")).toString(), {}};
                classes.push_back(className);
                continue;
            }
            classes.push_back(className);
        } else if (token == QXmlStreamReader::EndElement && widget) {
            classes.pop_back();
            if (current.begin >= 0 && classes.size() >= 1) {
                // Views hold no widgets of their own: this closes the view.
                current.end = reader.characterOffset();
                if (!current.name.isEmpty()) cuts.push_back(current);
                current = Cut{};
            }
        } else if (current.begin >= 0 && token == QXmlStreamReader::StartElement && property) {
            propertyName = reader.attributes().value(QLatin1String("name")).toString();
            propertyBegin = before;
        } else if (current.begin >= 0 && token == QXmlStreamReader::EndElement && property) {
            // The placeholder keeps the size limits, so the page is laid out as with the view.
            if (propertyName == QLatin1String("minimumSize") || propertyName == QLatin1String("maximumSize") ||
                propertyName == QLatin1String("sizePolicy"))
                current.sizes += text.mid(propertyBegin, reader.characterOffset() - propertyBegin);
        }
    }
    if (reader.hasError() || cuts.empty()) return layout;
    QString deferred;
    qint64 at = 0;
    for (const Cut& cut : cuts) {
        deferred += text.mid(at, cut.begin - at);
        deferred += QStringLiteral("<widget class=\"QWidget\" name=\"") + cut.name +
                    QStringLiteral("\"><property name=\"") + QLatin1String(kPlaceholderMark) +
                    QStringLiteral("\"><bool>true</bool></property>") + cut.sizes + QStringLiteral("</widget>");
        views += text.mid(cut.begin, cut.end - cut.begin).toUtf8();
        views += '\0';
        at = cut.end;
    }
    deferred += text.mid(at);
    return deferred.toUtf8();
}

void MakeViewsOnFirstShow(QWidget* root, const QByteArray& views) {
    if (!root || views.isEmpty()) return;
    auto* kept = new DeferredViews(root);
    for (const QByteArray& part : views.split('\0')) {
        if (part.isEmpty()) continue;
        QXmlStreamReader reader(part);
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        kept->parts.insert(reader.attributes().value(QLatin1String("name")).toString(), part);
    }
    for (QStackedWidget* stack : root->findChildren<QStackedWidget*>()) {
        kept->MakeViewsOf(stack->currentWidget());
        QObject::connect(stack, &QStackedWidget::currentChanged, kept,
                         [kept, stack](int page) { kept->MakeViewsOf(stack->widget(page)); });
    }
}

void ConnectDeferredViews(QWidget* root, const EventSink& sink) {
    if (DeferredViews* views = ViewsOf(root)) views->sink = sink;
}

}  // namespace uikit
