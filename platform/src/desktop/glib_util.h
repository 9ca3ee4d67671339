// Ownership of the GLib objects the desktop services use, so every early
// return releases what it holds.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

namespace macsys::glib {

struct FreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
struct StrvDeleter {
    void operator()(gchar** p) const { g_strfreev(p); }
};
struct KeyFileDeleter {
    void operator()(GKeyFile* p) const { g_key_file_free(p); }
};
struct ObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct VariantDeleter {
    void operator()(GVariant* p) const { g_variant_unref(p); }
};

using CharPtr = std::unique_ptr<gchar, FreeDeleter>;
using StrvPtr = std::unique_ptr<gchar*, StrvDeleter>;
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;
template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectDeleter>;

// Takes ownership of a string GLib returned; nullptr gives "".
inline std::string TakeString(gchar* s)
{
    CharPtr owned(s);
    return owned ? std::string(owned.get()) : std::string();
}

// Receives a GError* out-parameter and owns what GLib put there.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { g_clear_error(&error_); }
    GError** out() { return &error_; }
    const GError* get() const { return error_; }
    const char* message() const { return error_ ? error_->message : ""; }

private:
    GError* error_ = nullptr;
};

}  // namespace macsys::glib
