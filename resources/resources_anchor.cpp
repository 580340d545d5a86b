// Keeps the resource library non-empty; the embedded files come from the generated resource sources.
namespace tellaro::resources {
int anchor() { return 0; }
} // namespace tellaro::resources
