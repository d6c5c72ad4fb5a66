#include <cstdio>

int main() {
    std::puts("mahjong");
    return 0;
}
