# Known answers for the chunk construction, from the documented primitives:
# BLAKE2b (hashlib) for the subkey, HChaCha20 written here, ChaCha20-Poly1305 IETF (cryptography).
import hashlib, struct
from cryptography.hazmat.primitives.ciphers.aead import ChaCha20Poly1305

def rotl(v, c): return ((v << c) & 0xffffffff) | (v >> (32 - c))
def qr(s, a, b, c, d):
    s[a] = (s[a] + s[b]) & 0xffffffff; s[d] = rotl(s[d] ^ s[a], 16)
    s[c] = (s[c] + s[d]) & 0xffffffff; s[b] = rotl(s[b] ^ s[c], 12)
    s[a] = (s[a] + s[b]) & 0xffffffff; s[d] = rotl(s[d] ^ s[a], 8)
    s[c] = (s[c] + s[d]) & 0xffffffff; s[b] = rotl(s[b] ^ s[c], 7)
def hchacha20(key, nonce16):
    s = [0x61707865, 0x3320646e, 0x79622d32, 0x6b206574] + list(struct.unpack('<8I', key)) + list(struct.unpack('<4I', nonce16))
    for _ in range(10):
        qr(s, 0, 4, 8, 12); qr(s, 1, 5, 9, 13); qr(s, 2, 6, 10, 14); qr(s, 3, 7, 11, 15)
        qr(s, 0, 5, 10, 15); qr(s, 1, 6, 11, 12); qr(s, 2, 7, 8, 13); qr(s, 3, 4, 9, 14)
    return struct.pack('<8I', *(s[0:4] + s[12:16]))
def xseal(key, nonce24, plain, ad):
    sub = hchacha20(key, nonce24[:16])
    return ChaCha20Poly1305(sub).encrypt(b'\0\0\0\0' + nonce24[16:], plain, ad)

# RFC draft-irtf-cfrg-xchacha test of HChaCha20 (section 2.2.1), to check the helper itself.
k = bytes(range(32)); n = bytes.fromhex('000000090000004a0000000031415927')
assert hchacha20(k, n).hex() == '82413b4227b27bfed30e42508a877d73a0f9e4d58a74a853c12ec41326d3ecdc'

data_key = bytes(range(32))
subkey = hashlib.blake2b(b'', digest_size=32, key=data_key, salt=struct.pack('<Q', 1) + b'\0' * 8,
                         person=b'SALVOR01' + b'\0' * 8).digest()
set_id = bytes([0x11] * 16); prefix = bytes([0x22] * 16); header = bytes([0x33] * 32)
index = 5; last = True
nonce = prefix + struct.pack('<Q', index)
ad = b'salvor chunk' + set_id + struct.pack('<Q', index) + (b'\1' if last else b'\0') + header
sealed = xseal(subkey, nonce, 'catálogo'.encode(), ad)
print('subkey', subkey.hex())
print('sealed', sealed.hex())
