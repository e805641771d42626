// Gives the linker an empty weak definition, which yields to a strong one.
[[gnu::weak]] void OpenInternetUpdatePage() {}
