#include <cstdio>

// The game's entry point. The window and the application shell join as they are built.
int main() {
    std::puts("Zorva: the game window and the application shell are not built yet; nothing to show.");
    return 0;
}
