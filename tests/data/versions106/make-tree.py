import os, sys
root = '/tmp/salvor-fixture-106/src'
def tree(texto):
    t = {'/texto.txt': texto}
    t['/dados.bin'] = ''.join('linha %d\n' % i for i in range(20000))
    t['/igual-1.txt'] = 'i' * 5000
    t['/igual-2.txt'] = 'i' * 5000
    for i in range(70):
        t['/cartas/c%d.txt' % i] = 'Caro cliente %d, segue a fatura do mês. ' % i + 'z' * (1200 + i)
    return t
for p, c in tree(sys.argv[1]).items():
    os.makedirs(os.path.dirname(root + p), exist_ok=True)
    open(root + p, 'w', encoding='utf-8').write(c)
